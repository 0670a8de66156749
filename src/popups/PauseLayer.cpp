/*
 * Holds the game while its menu is up and lets go of it in onExit, whichever way the popup is
 * left. init pauses the director and parks the turn-based game at eGameOrder_Pause;
 * createWithPauseLayer then lets the director run again for the real-time game and stores its
 * callbacks. The popup's own buttons, the back key and the confirmed answers of a NoticeLayer all
 * arrive in ButtonCallback. Leaving for the main menu is a delayed step, and m_bBusy shuts out
 * further input until it comes.
 */
#include "popups/PauseLayer.h"

#include "core/RunningScreens.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Director.h"
#include "game/KorvaneGame.h"
#include "menus/helpLayer.h"
#include "popups/NoticeLayer.h"
#include "popups/Shared.h"

using namespace engine;
using namespace popups;

namespace {

// Of the help page and of a question.
constexpr int kTagSubPopup = 10;
constexpr int kZQuestion = 1;
constexpr int kZHelp = 10;

const char* soundArt(bool on) {
    return on ? "menu/slide_soundon" : "menu/slide_soundoff";
}

PauseLayer::ButtonId soundButton(bool on) {
    return on ? PauseLayer::eButton_SoundIsOn : PauseLayer::eButton_SoundIsOff;
}

} // namespace

PauseLayer* PauseLayer::create() {
    return engine::create<PauseLayer>();
}

PauseLayer* PauseLayer::createWithPauseLayer(std::function<void()> mainMenu, std::function<void()> restart,
                                             std::function<void()> resume) {
    PauseLayer* layer = create();
    layer->m_fnMainMenu = std::move(mainMenu);
    layer->m_fnRestart = std::move(restart);
    layer->m_fnContinue = std::move(resume);
    layer->m_bNonStop = true;
    // Undoes the pause that init made inside create(), so the real-time scene keeps running under
    // the popup.
    Director::getInstance()->resume();
    return layer;
}

bool PauseLayer::init() {
    Director::getInstance()->pause();
    bridge().JniMessage(eJni_AdBannerHide);
    if (KorvaneGame::isInstance())
        holdGame();

    ui::addDoubleDimmer(this);
    const Vec2 centre = ui::inWindow(0.5f, 0.25f);
    ui::addPanel(this, {480, 600}, centre);

    const bool soundOn = sound().m_bSoundOn;
    m_pSoundItem = createButton(soundArt(soundOn), soundButton(soundOn));
    ui::addColumn(this,
                  {m_pSoundItem, createButton("pause/pause_how", eButton_Help),
                   createButton("pause/pause_menu", eButton_MainMenu), createButton("pause/pause_retry", eButton_Retry),
                   createButton("pause/pause_continue", eButton_Continue)},
                  8, centre);
    return true;
}

void PauseLayer::onExit() {
    Layer::onExit();
    bridge().JniMessage(eJni_AdMidHide);
    Director::getInstance()->resume();
    // m_pGame is null when no turn-based game was there to hold. Once the game kind is the main
    // menu, the game is being left and must not get its turn back.
    if (m_pGame && control().m_nGameKind != eGameKind_MainMenu)
        releaseGame();
}

void PauseLayer::holdGame() {
    m_pGame = KorvaneGame::getInstance();
    // If the game is paused already, m_nPrevGameOrder holds the order to return to. Overwriting it
    // with eGameOrder_Pause would leave the game paused after the popup closes.
    if (m_pGame->m_nGameOrder != eGameOrder_Pause)
        m_pGame->m_nPrevGameOrder = m_pGame->m_nGameOrder;
    m_pGame->setGameOrder(eGameOrder_Pause);
    if (!m_pGame->getChildByTag(eTag_ShopLayer))
        bridge().JniMessage(eJni_AdMidShow);
}

void PauseLayer::releaseGame() {
    if (control().m_nGameKind != eGameKind_Multiplay)
        bridge().JniMessage(eJni_AdBannerShow);
    // A shop that is still open has its own hold on the turn, and ends it when it closes.
    if (m_pGame->getChildByTag(eTag_ShopLayer))
        return;
    // An order that something else has set in the meantime is kept; only the popup's own pause is
    // undone.
    if (m_pGame->m_nGameOrder == eGameOrder_Pause)
        m_pGame->setGameOrder(m_pGame->m_nPrevGameOrder);
    m_pGame->m_nPrevGameOrder = eGameOrder_Init;
}

MenuItem* PauseLayer::createButton(const std::string& art, ButtonId id) {
    return ui::button(ui::lettered(art), id, [this](MenuItem* item) { ButtonCallback(item->getUserData()); });
}

void PauseLayer::ButtonCallback(int button) {
    if (m_bBusy)
        return;

    switch (button) {
    case eButton_Continue:
        ui::playClick();
        // Called before the removal, which may destroy the layer and this callback with it.
        callIfSet(m_fnContinue);
        return removeFromParent();
    // The sound ids name the state shown, so pressing "is on" turns the sound off.
    case eButton_SoundIsOn:
        return setSound(false);
    case eButton_SoundIsOff:
        return setSound(true);
    case eButton_Help:
        addChild(helpLayer::createWithHelpLayer(), kZHelp, kTagSubPopup);
        return;
    case eButton_Retry:
        return ask(eNationWord_giveupRetry, m_fnRestart);
    case eButton_MainMenu:
        return ask(eNationWord_giveupNowGame2, m_fnMainMenu);
    case eButton_RestartConfirmed:
        return restart();
    case eButton_MainMenuConfirmed:
        return goToMainMenu();
    }
}

void PauseLayer::backKeyEventCallback() {
    // Help page and question share one tag, so a single removal closes whichever is open. With
    // neither open, the back key acts as the continue button.
    if (removeChildByTag(kTagSubPopup))
        bridge().JniMessage(eJni_AdMidShow);
    else
        ButtonCallback(eButton_Continue);
}

void PauseLayer::setSound(bool on) {
    // The pressed look is a second sprite of its own, so the grey does not tint the normal one.
    Sprite* pressed = ui::lettered(soundArt(on));
    pressed->setColor(kGrey);
    m_pSoundItem->setNormalImage(ui::lettered(soundArt(on)));
    m_pSoundItem->setSelectedImage(pressed);
    // The id has to change with the art, or the next press would ask for the same state again.
    m_pSoundItem->setUserData(soundButton(on));

    control().gameData_Save(eSaveKind_SoundOption, on);
    if (on)
        ui::playClick();
    else
        sound().Sound_StopBg();
}

// Over the turn-based game the notice answers through ButtonCallback instead.
void PauseLayer::ask(_nationWord question, const std::function<void()>& nonStopYes) {
    ui::playClick();
    // Only the real-time question takes the callback along. The turn-based one finds this layer as
    // its parent, so it must be added directly to it.
    addChild(m_bNonStop ? NoticeLayer::createWithNonStopNotice(eNotice_YesNo, question, nonStopYes)
                        : NoticeLayer::createWithNotice(eNotice_YesNo, question),
             kZQuestion, kTagSubPopup);
}

void PauseLayer::restart() {
    m_bBusy = true;
    control().m_nContinueCount = 0;
    ui::playClick();
    // The reset comes before the removal, because the removal runs onExit and releaseGame there
    // restores the old order only if the game is still at eGameOrder_Pause.
    if (m_pGame && control().m_nGameKind != eGameKind_Multiplay)
        m_pGame->resetGameUI();
    removeFromParent();
}

void PauseLayer::goToMainMenu() {
    m_bBusy = true;
    control().m_nContinueCount = 0;
    ui::playClick();
    // showDueInterstitial gives the time to wait. The popup stays up until then, with m_bBusy
    // dropping every button and the back key's continue.
    runAfter(showDueInterstitial(), [this] { delayEventAction(); });
}

void PauseLayer::delayEventAction() {
    control().m_nContinueCount = 0;
    leaveForMainMenu();
}
