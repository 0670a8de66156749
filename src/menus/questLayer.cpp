/*
 * Runs the quest popup: two tabs with a list of rows each, a ruby counter, a banner and, when the
 * time server has to be asked again, a retry button. Its changing parts are found and replaced by
 * tag, so resetSubInfo can redraw them from the shared control as often as needed. One timer
 * follows the rubies and the VIP state; another runs only while an answer from the time server is
 * awaited. After a claim the rows call back into the popup to bring its dots up to date.
 */
#include "menus/questLayer.h"

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "menus/MenuParts.h"
#include "menus/questSlotImg.h"
#include "popups/NoticeLayer.h"
#include "ui/Ui.h"

#include <algorithm>

using namespace engine;

namespace {

// Children are removed or looked up by these. Several may share one, as the rows of a list and the
// parts of the banner do.
enum Tag {
    kBannerTag = 101,
    kRowTag = 102,
    kRubyLabelTag = 103,
    kDailyDotTag = 104,
    kMainDotTag = 105,
    kOfferTag = 106,
    kWaitIconTag = 109,
    kRetryMenuTag = 110,
};

constexpr int kDimmerAlpha = 180;
constexpr int kIdleTabOpacity = 80;
constexpr float kRubyRefreshSeconds = 0.5f;
constexpr float kTimeCheckSeconds = 2;

std::string word(_nationWord id) {
    return control().getLocalizingName15(id);
}

void addWord(Node* parent, _nationWord id, float size, float maxWidth, const ui::Place& place) {
    ui::shrinkToFit(ui::addText(parent, word(id), size, place), maxWidth);
}

// Old rows go first, so repeated calls do not stack them. Rows start at 0.73 of the height and
// step down by 0.15: 0.73, 0.58, 0.43 and so on. The shares are of the list's parent, so the list
// must already be attached.
void fillList(Node* list, tQuestTabKind tab) {
    list->removeChildrenByTag(kRowTag);
    for (int index = 0; index < kQuestCount; ++index) {
        const Vec2 centre = ui::at(list->getParent(), 0.5f, 0.73f - 0.15f * index);
        ui::add(list, questSlotImg::createSlotImg(tab, index), {centre, 0, kRowTag});
    }
}

// The button of the open tab is disabled and fully opaque; the other is faded and can be tapped.
// Both of its images are faded, so it looks the same whichever one is showing.
void viewTab(MenuItem* button, Node* list, bool show) {
    for (Node* look : {button->getNormalImage(), button->getSelectedImage()})
        look->setOpacity(show ? 255 : kIdleTabOpacity);
    button->setEnabled(!show);
    list->setVisible(show);
}

// Adds a dot only where none with this tag exists, so that frequent checks do not pile them up.
void markTab(MenuItem* button, int tag, bool rewardWaits) {
    if (!rewardWaits)
        button->removeChildrenByTag(tag);
    else if (!button->getChildByTag(tag))
        ui::addRedDot(button, {ui::at(button, 1, 0.95f), 1, tag});
}

} // namespace

questLayer* questLayer::createWithQuestLayer(tQuestTabKind tab, Node* questButton) {
    return createWith(&questLayer::initWithQuestLayer, tab, questButton);
}

bool questLayer::initWithQuestLayer(tQuestTabKind, Node* questButton) {
    if (!Layer::init())
        return false;
    m_pOpenerBtn = questButton;

    ui::addDimmer(this, ui::windowCentre(), kDimmerAlpha);
    ui::addDimmer(this, ui::windowCentre(), kDimmerAlpha);
    m_pWindow = ui::addSprite(this, "220112_quest/quest_list_window.webp", {360, 704});
    ui::addButton(m_pWindow, ui::kCloseImage, eButton_Close, buttonHandler(), ui::at(m_pWindow, 0.98f, 0.98f));
    addTabs();
    // Has to come before resetSubInfo, whose checkSpot may turn to the main quests; in the reverse
    // order that turn would be undone.
    setPopupLayer(eQuestTab_Daily);
    resetSubInfo();
    initRubyPannel();
    if (control().isTimeServerCheck())
        getServerInfo();
    return true;
}

void questLayer::addTabs() {
    const auto tabButton = [this](ButtonId id, _nationWord title) {
        MenuItem* button = ui::button("220112_quest/quest_list_tab.webp", id, buttonHandler());
        addWord(button, title, 30, 201.6f, {ui::centreOf(button), 2});
        return button;
    };
    m_pDailyTabBtn = tabButton(eButton_DailyTab, eNationWord_QuestTabDaily);
    m_pMainTabBtn = tabButton(eButton_MainTab, eNationWord_QuestTabMain);
    ui::addRow(m_pWindow, {m_pDailyTabBtn, m_pMainTabBtn}, 13, ui::at(m_pWindow, 0.427f, 0.872f));

    // The lists stay empty until resetSubInfo fills them, but must exist before setPopupLayer
    // shows one and hides the other.
    m_pDailyList = m_pWindow->addChild(Layer::create());
    m_pMainList = m_pWindow->addChild(Layer::create());
}

void questLayer::setPopupLayer(tQuestTabKind tab) {
    viewTab(m_pDailyTabBtn, m_pDailyList, tab == eQuestTab_Daily);
    viewTab(m_pMainTabBtn, m_pMainList, tab == eQuestTab_Main);
}

void questLayer::resetSubInfo() {
    // Read first, because the banner is chosen by this value and the ruby timer compares against
    // it.
    m_bVipShown = control().isVipActive();
    fillList(m_pDailyList, eQuestTab_Daily);
    fillList(m_pMainList, eQuestTab_Main);
    if (!control().m_bNoAds)
        setBottomImg();
    checkSpot();
    // An offer still open has no purpose once VIP is active.
    if (m_bVipShown)
        removeChildByTag(kOfferTag);
}

void questLayer::checkSpot() {
    const bool dailyWaits = std::ranges::any_of(control().m_arrTodayQuest, &tQuestInfo::isClaimable);
    const bool mainWaits = std::ranges::any_of(control().m_arrMainQuest, &tQuestInfo::isClaimable);
    markTab(m_pDailyTabBtn, kDailyDotTag, dailyWaits);
    markTab(m_pMainTabBtn, kMainDotTag, mainWaits);

    // A waiting daily reward leaves the current tab and the opener's dot as they are.
    if (dailyWaits)
        return;
    // With only a main reward waiting the popup turns to that tab. With none at all the opener
    // loses its dot, provided the button still exists: the reference is weak and may have run
    // empty.
    if (mainWaits)
        setPopupLayer(eQuestTab_Main);
    else if (m_pOpenerBtn)
        m_pOpenerBtn->removeChildrenByTag(eTag_RedDot);
}

void questLayer::setBottomImg() {
    // Clears the old banner first, since the VIP title and the offer with its ribbon replace each
    // other.
    removeChildrenByTag(kBannerTag);
    if (m_bVipShown) {
        ui::addSprite(this, "220112_quest/title_vip.webp", {Vec2{360, 198.4f}, 0, kBannerTag});
        return;
    }
    Sprite* ribbon = ui::addSprite(this, "220112_quest/ribone.webp", {Vec2{360, 262.4f}, 0, kBannerTag});
    addWord(ribbon, eNationWord_QuestVipBanner1, 22, 0.8f * ribbon->getContentSize().width, ui::at(ribbon, 0.5f, 0.6f));
    MenuItem* offer = ui::addButton(this, "220112_quest/bt_subscription.webp", eButton_Offer, buttonHandler(),
                                    {Vec2{360, 128}, 0, kBannerTag});
    addWord(offer, eNationWord_QuestVipBanner2, 42, 648, ui::centreOf(offer));
}

void questLayer::initRubyPannel() {
    m_pRubyPannel = ui::addSprite(this, "game/result/result_img_rubypannelbg.webp", ui::inWindow(0.19f, 0.885f));
    ui::addDigits(m_pRubyPannel, ui::kSmallDigits, control().m_nRuby, kAnchorCentre,
                  {ui::at(m_pRubyPannel, 0.58f, 0.5f), 0, kRubyLabelTag});
    schedule(&questLayer::refreshRubyPannel, kRubyRefreshSeconds);
}

// If VIP starts or ends while the popup is open, this notices within half a second. The redraw
// then changes the rewards on the rows and the banner, and closes the offer if VIP has begun.
void questLayer::refreshRubyPannel() {
    ui::setNumber(m_pRubyPannel->getChildByTag<Label>(kRubyLabelTag), control().m_nRuby);
    if (control().isVipActive() != m_bVipShown)
        resetSubInfo();
}

MenuItem::Callback questLayer::buttonHandler() {
    return ui::handler(this, &questLayer::ButtonCallback);
}

void questLayer::ButtonCallback(MenuItem* sender) {
    ui::playClick();
    switch (sender->getUserData()) {
    case eButton_DailyTab:
        return setPopupLayer(eQuestTab_Daily);
    case eButton_MainTab:
        return setPopupLayer(eQuestTab_Main);
    case eButton_Close:
        return removeFromParent();
    case eButton_Retry:
        return retryTimeCheck();
    case eButton_Offer:
        addChild(NoticeLayer::createWithNotice(eNotice_Subscribe, eNationWord_VipOffer), 1, kOfferTag);
    }
}

// The removal reports whether an offer was there, so one press of the key closes one thing.
void questLayer::backKeyEvent() {
    if (!removeChildByTag(kOfferTag))
        removeFromParent();
}

// Only adds the retry button; the server is not asked until that is tapped.
void questLayer::getServerInfo() {
    m_pRetryBtn = ui::addButton(m_pWindow, "220112_quest/quest_retry.webp", eButton_Retry, buttonHandler(),
                                {ui::at(m_pWindow, 0.5f, 1.155f), 1, kRetryMenuTag});
    addWord(m_pRetryBtn, eNationWord_TimeRetry, 32, 504, {ui::at(m_pRetryBtn, 0.57f, 0.5f), 1});
}

void questLayer::retryTimeCheck() {
    menus::addWaitWheel(m_pRetryBtn, 0.7f, {ui::at(m_pRetryBtn, 0.083f, 0.5f), 0, kWaitIconTag});
    // A second tap during the wait would add another wheel and send another request.
    m_pRetryBtn->setEnabled(false);

    schedule(&questLayer::checkTimeServerInfo, kTimeCheckSeconds);
    control().checkTimeServer();
}

// Runs every two seconds until the control reports an answer or a failure; any other state means
// that the wait goes on.
void questLayer::checkTimeServerInfo() {
    const _timeServerState state = control().m_nTimeServerState;
    if (state != eTimeServer_Answered && state != eTimeServer_Failed)
        return;
    unschedule(&questLayer::checkTimeServerInfo);

    const bool answered = state == eTimeServer_Answered;
    if (answered) {
        // The button is removed and its pointer cleared together. The redraw follows because the
        // answered time may have changed the quests.
        m_pWindow->removeChildByTag(kRetryMenuTag);
        m_pRetryBtn = nullptr;
        resetSubInfo();
    } else {
        // After a failure the button stays and only the wheel goes, so that the player can try
        // again.
        m_pRetryBtn->removeChildByTag(kWaitIconTag);
        m_pRetryBtn->setEnabled(true);
    }
    bridge().setToastMsg(word(answered ? eNationWord_TimeCheckOk : eNationWord_TimeCheckFail));
}
