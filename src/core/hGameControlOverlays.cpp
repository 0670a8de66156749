#include "core/hGameControl.h"

#include "core/IntroScene.h"
#include "core/hNetworkMessage.h"
#include "engine/Director.h"
#include "game/KorvaneGame.h"
#include "ui/Ui.h"

using engine::Director;
using engine::MenuItem;
using engine::Node;

namespace {

constexpr int kOverlayZ = 1000;
// The text and the yes button of either popup.
constexpr int kPopupContentTag = 1000;
constexpr engine::Size kPanelSize{650, 450};
constexpr float kTextMargin = 20;
constexpr float kWaitSeconds = 17;

// A piece of every overlay. It holds the input lock for as long as it runs, however its overlay comes to an end.
class InputLock : public Node {
public:
    void onEnter() override {
        Node::onEnter();
        changeHolders(1);
    }
    void onExit() override {
        changeHolders(-1);
        Node::onExit();
    }

private:
    static void changeHolders(int change) {
        s_nHolders += change;
        if (hGameControl::isInstance())
            control().m_bInputLock = s_nHolders > 0;
    }

    static inline int s_nHolders = 0;
};

Node* runningScene() {
    return Director::getInstance()->getRunningScene();
}

bool isShown(_childTag overlay) {
    return runningScene() && runningScene()->getChildByTag(overlay);
}

void removeOverlay(_childTag overlay) {
    if (Node* scene = runningScene())
        scene->removeChildrenByTag(overlay);
}

ui::Place centred(_childTag overlay) {
    return {ui::windowCentre(), kOverlayZ, overlay};
}

// Blocks the running scene. False when there is none, or the overlay is already up.
bool beginOverlay(_childTag overlay) {
    if (!runningScene() || isShown(overlay))
        return false;
    ui::addDoubleDimmer(runningScene(), centred(overlay));
    runningScene()->addChild(engine::autoreleased(new InputLock), kOverlayZ, overlay);
    return true;
}

// Returns the panel.
Node* addPopup(_childTag overlay, const char* text, ui::Callback onYes) {
    Node* scene = runningScene();
    Node* panel = ui::addPanel(scene, kPanelSize, centred(overlay));
    ui::shrinkToFit(ui::addText(scene, text, 32, {ui::inWindow(0.5f, 0.55f), kOverlayZ, kPopupContentTag}),
                    kPanelSize.width - 2 * kTextMargin);
    ui::addButton(scene, ui::kYesImage, 0, std::move(onYes), {ui::inWindow(0.5f, 0.42f), kOverlayZ, kPopupContentTag});
    return panel;
}

void restartFromIntro(MenuItem*) {
    // The intro starts a new player on this stage, which must not be the previous player's.
    control().m_nStage = 1;
    Director::getInstance()->replaceScene(IntroScene::scene());
    removeOverlay(eTag_CloudRestart);
    KorvaneGame::destroyInstance();
}

void quitToStore(MenuItem*) {
    bridge().JniMessage(eJni_UpdateQuit);
    bridge().JniMessage(eJni_StorePage);
    Director::getInstance()->end();
}

} // namespace

void hGameControl::viewLodingLayer(bool show) {
    if (!show) {
        removeOverlay(eTag_CloudWait);
        unschedule(&hGameControl::destroyLodingLayer);
    } else if (beginOverlay(eTag_CloudWait)) {
        ui::addSpinner(runningScene(), centred(eTag_CloudWait));
        scheduleOnce(&hGameControl::destroyLodingLayer, kWaitSeconds);
    }
}

void hGameControl::destroyLodingLayer(float) {
    removeOverlay(eTag_CloudWait);
    bridge().setToastMsg(getLocalizingName15(eNationWord_TimeCheckFail));
    setGPGstep(eGpgStep_Failed);
}

void hGameControl::viewRestartLayer(bool show) {
    if (!show)
        removeOverlay(eTag_CloudRestart);
    else if (beginOverlay(eTag_CloudRestart))
        addPopup(eTag_CloudRestart, getNationWord(eNationWord_CloudRestart), restartFromIntro);
}

void hGameControl::viewCompulsionUpdateLayer() {
    // The sync stops here, so there is nothing left to wait for.
    viewLodingLayer(false);
    if (!beginOverlay(eTag_CompulsionUpdate))
        return;
    Node* panel = addPopup(eTag_CompulsionUpdate, getNationWord(eNationWord_compulsionUpdate), quitToStore);
    ui::addButton(
        panel, ui::kCloseImage, 0, [](MenuItem*) { Director::getInstance()->end(); }, kPanelSize.at(0.94f, 1));
}

bool hGameControl::isviewviewLodingLayer() const {
    return isShown(eTag_CloudWait);
}

bool hGameControl::isLoadingLayer() const {
    return isShown(eTag_CloudWait) || isShown(eTag_CloudRestart);
}

bool hGameControl::isCompulsionUpdateLayer() const {
    return isShown(eTag_CompulsionUpdate);
}
