/*
 * Builds a popup by its notice type but answers its buttons by its message, so a new notice has to
 * suit both initWithNotice and ButtonCallback. A message hides the banner ad and shows the middle
 * ad, and onExit hides the latter again unless answerGiveUp has cleared m_bMidAdShown. A question
 * about giving up is answered through the stored callback in the real-time game, and through the
 * parent PauseLayer in the turn-based one.
 */
#include "popups/NoticeLayer.h"

#include "core/RunningScreens.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/Director.h"
#include "game/KorvaneGame.h"
#include "popups/PauseLayer.h"
#include "popups/Shared.h"

using namespace engine;
using namespace popups;

namespace {

// The box sits low, under the middle ad.
Vec2 messageRow(float shareY) {
    return ui::inWindow(0.5f, shareY) - Vec2{0, 45};
}

} // namespace

NoticeLayer* NoticeLayer::createWithNotice(noticeType type, _nationWord message) {
    return createWith(&NoticeLayer::initWithNotice, type, message);
}

NoticeLayer* NoticeLayer::createWithNonStopNotice(noticeType type, _nationWord message, std::function<void()> yes) {
    NoticeLayer* layer = createWithNotice(type, message);
    // The popup is already built here, which is early enough because the callback and the flag are
    // read only when a button is pressed.
    layer->m_fnYesCallback = std::move(yes);
    layer->m_bNonStop = true;
    return layer;
}

bool NoticeLayer::initWithNotice(noticeType type, _nationWord message) {
    m_nNoticeType = type;
    m_nNationWord = message;
    ui::addDoubleDimmer(this);

    if (type == eNotice_ItemReward || type == eNotice_RubyReward)
        addMilestoneBox();
    else if (type == eNotice_Subscribe)
        addVipOffer();
    else
        addMessage();
    return true;
}

void NoticeLayer::onExit() {
    Layer::onExit();
    // The flag starts out true, so reward boxes and the VIP offer send this as well, although only
    // addMessage shows the middle ad.
    if (m_bMidAdShown)
        bridge().JniMessage(eJni_AdMidHide);
    // The counterpart of addVipOffer, which hides the banner under the same condition on the game
    // kind.
    if (m_nNoticeType == eNotice_Subscribe && control().m_nGameKind != eGameKind_MainMenu)
        bridge().JniMessage(eJni_AdBannerShow);
}

MenuItem::Callback NoticeLayer::buttonHandler() {
    return ui::handler(this, &NoticeLayer::ButtonCallback);
}

void NoticeLayer::addMessage() {
    const Size window = winSize();
    ui::addPanel(this, {590, 390}, {window.width / 2, window.height / 3 - 85});
    bridge().JniMessage(eJni_AdBannerHide);
    bridge().JniMessage(eJni_AdMidShow);

    // A word that comes back null gives an empty label, and the buttons are still added.
    const char* message = control().getNationWord(m_nNationWord);
    ui::shrinkToFit(ui::addText(this, message ? message : "", 34, messageRow(0.38f)), window.width * 0.78f);
    addAnswerButtons();
}

void NoticeLayer::addAnswerButtons() {
    if (m_nNoticeType == eNotice_Ok) {
        ui::addButton(this, ui::kYesImage, eButton_Ok, buttonHandler(), messageRow(0.23f));
    } else if (m_nNoticeType == eNotice_OkClose) {
        ui::addButton(this, ui::kCloseImage, eButton_Close, buttonHandler(), ui::inWindow(0.9f, 0.42f))
            ->getSelectedImage()
            ->setColor(kWhite);
        ui::addButton(this, ui::kYesImage, eButton_Ok, buttonHandler(), messageRow(0.26f));
    } else if (m_nNoticeType == eNotice_YesNo) {
        ui::addRow(this,
                   {ui::button(ui::kNoImage, eButton_No, buttonHandler()),
                    ui::button(ui::kYesImage, eButton_Yes, buttonHandler())},
                   winSize().width * 0.1f, messageRow(0.26f));
    }
}

// The sender carries its ButtonId as user data. Messages without a case of their own treat all
// buttons alike: each one closes the popup or leads to the main menu.
void NoticeLayer::ButtonCallback(Node* sender) {
    const int button = sender->getUserData();
    switch (m_nNationWord) {
    case eNationWord_VipOffer:
        return answerVipOffer(button);
    case eNationWord_multiInvited:
        return answerInvitation(button);
    case eNationWord_giveupNowGame2:
    case eNationWord_giveupRetry:
        return answerGiveUp(button);
    default:
        ui::playClick();
        bridge().JniMessage(eJni_AdMidHide);
        // The notices of a match that ended lead back to the main menu.
        if (m_nNationWord == eNationWord_enemyExit || m_nNationWord == eNationWord_networkError)
            runAfter(0, [this] { delayEventAction(); });
        else
            removeFromParent();
    }
}

void NoticeLayer::answerInvitation(int button) {
    bridge().JniMessage(eJni_AdMidHide);
    const bool accepted = button == eButton_Ok;
    // A running game is left before the acceptance is sent. Any button but Ok, the close button
    // included, counts as a refusal and sends eJni_PeerLeave.
    if (accepted && (KorvaneGame::isInstance() || control().m_nGameKind != eGameKind_MainMenu))
        leaveForMainMenu();
    bridge().JniMessage(accepted ? eJni_InviteAccept : eJni_PeerLeave);
    removeFromParent();
}

void NoticeLayer::answerGiveUp(int button) {
    // The middle ad belongs to the pause popup below, which stays up after a "no". This has to
    // come before any removeFromParent, since onExit reads the flag.
    m_bMidAdShown = false;
    if (button != eButton_Yes) {
        if (!m_bNonStop)
            ui::playClick();
        return removeFromParent();
    }
    // The callback decides what follows; the popup does not remove itself here.
    if (m_bNonStop)
        return callIfSet(m_fnYesCallback);

    // In the turn-based game the question is a child of the pause popup that asked it. Under any
    // other parent a "yes" merely closes it.
    auto* pause = dynamic_cast<PauseLayer*>(getParent());
    if (!pause)
        return removeFromParent();
    // The restart removes the pause popup together with this notice, so nothing may touch the
    // notice after the call.
    if (m_nNationWord == eNationWord_giveupRetry)
        return pause->ButtonCallback(PauseLayer::eButton_RestartConfirmed);
    // The way to the menu is a delayed step, which needs the director running.
    Director::getInstance()->resume();
    pause->ButtonCallback(PauseLayer::eButton_MainMenuConfirmed);
}

// With the opponent gone there is nothing left to play.
void NoticeLayer::delayEventAction() {
    bridge().JniMessage(eJni_AdMidHide);
    leaveForMainMenu();
    removeFromParent();
}
