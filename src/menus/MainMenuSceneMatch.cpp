/*
 * Runs the wait for an online opponent: multiCall sends the request over the bridge and puts up a
 * popup, and a scheduled check then starts the match or takes note of a disconnect. The popup's
 * cancel button doubles as the sign that a search is on, since setMultiWait clears m_pCancelBtn
 * whenever it takes the popup down. Cancelling resets the popup, the found flag and the busy state
 * together.
 */
#include "menus/MainMenuScene.h"

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "ui/Ui.h"

using namespace engine;

namespace {

constexpr float kSecondsUntilCancel = 20;
constexpr float kSecondsUntilNextSearch = 5;

ui::Place onWaitingPopup(Vec2 position) {
    constexpr int kWaitingZ = 11;
    return {position, kWaitingZ, eTag_MenuMatchWait};
}

} // namespace

void MainMenuScene::multiCall() {
    // Events left from an earlier search go first, or an old disconnect at the front would clear
    // the busy state during this one.
    bridge().m_pMessageStackArray.clear();
    bridge().JniMessage(eJni_MultiQuickStart);
    bridge().m_bMatchFound = false;
    setMultiWait(true);
}

void MainMenuScene::setMultiWait(bool waiting) {
    // Runs for true as well, so a repeated call replaces the popup instead of stacking a second
    // one. It finds the parts by the tag that onWaitingPopup gives them.
    removeChildrenByTag(eTag_MenuMatchWait);
    m_pCancelBtn = nullptr;
    if (!waiting)
        return;

    const Vec2 centre = ui::windowCentre();
    ui::addDoubleDimmer(this, onWaitingPopup(centre));
    const std::string text = control().getNationWord(eNationWord_enemyWaiting);
    Node* label = ui::shrinkToFit(ui::addText(this, text, 32, onWaitingPopup(centre)), 560);
    ui::addSpinner(this, onWaitingPopup(centre + Vec2{ui::centreOf(label).x + 30, 0}));

    m_pCancelBtn =
        ui::addButton(this, "global/bt_cancel.webp", 0, ui::handler(this, &MainMenuScene::matchingCancle_Callback),
                      onWaitingPopup(ui::inWindow(0.5f, 0.4f)));
    // Cancel starts out unavailable, and matchingCancle_Btn turns it on after 20 seconds.
    ui::setAvailable(m_pCancelBtn, false);
    scheduleOnce(&MainMenuScene::matchingCancle_Btn, kSecondsUntilCancel);
}

void MainMenuScene::matchingCancle_Btn(float) {
    ui::setAvailable(m_pCancelBtn, true);
}

void MainMenuScene::matchingCancle() {
    setBusy(false);
    setMultiWait(false);
    bridge().m_bMatchFound = false;
    bridge().doMultiPlayEnd();
}

void MainMenuScene::matchingCancle_Callback(MenuItem*) {
    ui::playClick();
    matchingCancle();
    // After a cancel by hand, the multiplayer button rests for 5 seconds. matchingCancle alone
    // sets no such pause.
    ui::setAvailable(m_pMultiBtn, false);
    scheduleOnce(&MainMenuScene::enableMultiBtn, kSecondsUntilNextSearch);
}

void MainMenuScene::enableMultiBtn() {
    ui::setAvailable(m_pMultiBtn, true);
}

void MainMenuScene::JniMegCheckFun() {
    // Without the popup the news is about a search that was cancelled. With it, the events belong to the match from
    // here on: the game must learn of a disconnect, or it would wait for the opponent for ever.
    if (bridge().m_bMatchFound && m_pCancelBtn) {
        // While input is locked the found flag stays set, so a later pass starts the match.
        if (!control().m_bInputLock) {
            bridge().m_bMatchFound = false;
            startMode(eGameKind_Multiplay);
            unschedule(&MainMenuScene::JniMegCheckFun);
        }
        return;
    }

    // Looks at the front event alone, so one call handles at most one disconnect.
    auto& events = bridge().m_pMessageStackArray;
    if (!events.empty() && events.front().m_nMsgId == eMatchMsg_Disconnected) {
        events.pop_front();
        setBusy(false);
    }
}
