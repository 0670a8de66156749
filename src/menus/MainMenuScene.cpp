/*
 * Sets up the main menu and keeps it current. init builds the fixed buttons, and init_Delay adds
 * the stage tables and tabs shortly after. Taps arrive in MenuCallback and keys in onKeyReleased,
 * and both respect m_bBusy, which is set while a mode starts or a match is sought. Twice a second
 * refreshCash looks for owed rewards, a changed date, a ready ad and a new ruby count, so other
 * screens can change these in control() or bridge() without telling the menu.
 */
#include "menus/MainMenuScene.h"

#include "core/Days.h"
#include "core/Parsing.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "menus/GameExitLayer.h"
#include "menus/GoogleSidebarLayer.h"
#include "menus/MenuParts.h"
#include "menus/OptionSidebarLayer.h"
#include "menus/StageCardLayer.h"
#include "menus/questLayer.h"
#include "menus/shopLayer.h"
#include "menus/timeRewardLayer.h"
#include "popups/NoticeLayer.h"
#include "util/PopupGDPRLayer.h"

#include <algorithm>
#include <array>

using namespace engine;

namespace {

// isBare takes any child at this height or above for an open popup, so a new popup must use at
// least this value to hold back the reward boxes.
constexpr int kNoticeZ = 7;
constexpr int kPopupZ = 8;
constexpr int kNoRewardZ = 100;

// The match is polled five times as often as the rest of the menu.
constexpr float kMatchPollSeconds = 0.1f;
constexpr float kRefreshSeconds = 0.5f;

} // namespace

Scene* MainMenuScene::scene(_tabKind tab) {
    if (tab == eTab_Nonstop)
        control().m_nTabKind = eTab_Nonstop;
    return ui::sceneWith(engine::create<MainMenuScene>(), eTag_MainMenuLayer);
}

bool MainMenuScene::init() {
    if (!Layer::init())
        return false;
    // Has to come before m_nGameKind is overwritten below, as that value is the only sign here
    // that a multiplayer game was just left.
    if (control().m_nGameKind == eGameKind_Multiplay)
        bridge().doMultiPlayEnd();
    // A match found in an earlier search must not linger once the polling below starts.
    bridge().m_bMatchFound = false;
    bridge().JniMessage(eJni_AdBannerHide);
    bridge().analytics_ScreenName("MAINMENU");
    bridge().JniMessage(eJni_Option3);
    control().m_nGameKind = eGameKind_MainMenu;
    // Starting from today means checkTime sees no change on its first run; the day change at
    // launch is left to init_Delay.
    m_nCheckedDay = days::today();

    ui::counterScale(ui::addSprite(this, ui::kBackgroundImage, ui::windowCentre()));
    // The buttons, sidebars and ruby label must exist before refreshCash is scheduled, since it
    // uses them, the sidebars without a null check.
    MainMenu_UISet();
    initRubyPannel();

    enableKeys();
    schedule(&MainMenuScene::JniMegCheckFun, kMatchPollSeconds);
    schedule(&MainMenuScene::refreshCash, kRefreshSeconds);
    scheduleOnce(&MainMenuScene::init_Delay, 0.01f);
    return true;
}

void MainMenuScene::init_Delay() {
    StageCardLayer::addFrames();
    initTableView();
    // The tabs come before setChangeDate, which sets the current tab again when the day has
    // changed.
    initTabView();
    setChangeDate();
}

void MainMenuScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The first chance to show an owed reward; if the menu is not bare yet, refreshCash tries
    // again within half a second.
    showNextReward();
}

void MainMenuScene::onExit() {
    Layer::onExit();
    // Balances the addFrames call in init_Delay.
    StageCardLayer::removeFrames();
}

MenuItem::Callback MainMenuScene::menuHandler() {
    return ui::handler(this, &MainMenuScene::MenuCallback);
}

void MainMenuScene::MenuCallback(MenuItem* sender) {
    if (m_bBusy || control().m_bInputLock)
        return;
    ui::playClick();

    switch (const int id = sender->getUserData()) {
    case eButton_Classic:
        return startMode(eGameKind_Classic);
    case eButton_Ball100:
        return startMode(eGameKind_Ball100);
    case eButton_TodayClassic:
        return startMode(eGameKind_TodayClassic);
    case eButton_FirstMission:
    case eButton_SecondMission:
    case eButton_ThirdMission:
        // The mission ids are consecutive, so the second mission's 501 minus 500 gives index 1 of
        // today's missions. They must stay in the order of that array.
        control().m_nStage = control().m_arrTodayMission[id - eButton_FirstMission].nStage;
        return startMode(eGameKind_Today);
    case eButton_Multi:
        // Set before matchmaking begins, so a second tap is turned away by the check at the top.
        setBusy(true);
        if (control().m_nGameKind == eGameKind_MainMenu)
            multiCall();
        return;

    case eButton_TabStage:
        return selectTab(eTab_Stage);
    case eButton_TabToday:
        return selectTab(eTab_TodayMission);
    case eButton_TabNonstop:
        return selectTab(eTab_Nonstop);

    case eButton_Shop:
        return openShop(shopLayer::eShopTab_Ruby);
    case eButton_BallShop:
        return openShop(shopLayer::eShopTab_Ball);
    case eButton_Quest:
        addChild(questLayer::createWithQuestLayer(eQuestTab_Daily, sender), kNoticeZ, eTag_MenuQuest);
        return;
    case eButton_Vip:
        addChild(NoticeLayer::createWithNotice(eNotice_Subscribe, eNationWord_VipOffer), kNoticeZ, eTag_MenuNotice);
        return;
    case eButton_Power:
        return openExitDialog();
    case eButton_Option:
        return m_pOptionSidebar->sidebar_SlideIn();
    case eButton_Control:
        return m_pGoogleSidebar->sidebar_SlideIn();

    case eButton_MoreGames:
        return menus::openMoreGames();
    case eButton_Share:
        return bridge().JniMessage(eJni_Share);
    case eButton_AdRuby:
        return watchRewardAd();
    }
}

void MainMenuScene::startMode(_gameKind kind) {
    menus::startTurnBasedGame(kind);
    setBusy(true);
}

void MainMenuScene::setBusy(bool busy) {
    m_bBusy = busy;
    // The exchange reads and clears the flag in one step, so a table left empty is filled once
    // when the menu becomes free, and not again on later calls.
    if (!busy && std::exchange(m_bTableLeftEmpty, false))
        showStageTable(control().m_nTabKind);
}

void MainMenuScene::openShop(int tab) {
    addChild(shopLayer::createWithShop(tab), kPopupZ, eTag_MenuShop);
}

void MainMenuScene::openExitDialog() {
    addChild(GameExitLayer::create(), kPopupZ, eTag_MenuExit);
}

void MainMenuScene::viewPopupGDPR() {
    addChild(PopupGDPRLayer::create(), kPopupZ, eTag_MenuPrivacy);
}

void MainMenuScene::setNoRewardLayer() {
    // The box is added a moment later and not inside the caller's own call. Its height of 100 puts
    // it above the notices and the other popups.
    scheduleOnce(&MainMenuScene::setNoRewardLayer_delay, 0.05f);
}

void MainMenuScene::setNoRewardLayer_delay() {
    addChild(NoticeLayer::createWithNotice(eNotice_Ok, eNationWord_NoReceived), kNoRewardZ, eTag_MenuNoReward);
}

// What a launch handed over because the screen that promised it was gone before its claim: a box a kind, one after
// the other. The launch may hand it over after this menu is built, once its cloud sync is over. A box waits while
// anything else is open, since under it, it could be neither seen whole nor taken.
void MainMenuScene::showNextReward() {
    if (!isBare())
        return;
    const std::array<int, kOwedKindCount>& unseen = control().unseenRewards();
    const auto next = std::ranges::find_if(unseen, [](int amount) { return amount > 0; });
    // The position in the array is the kind: if the first positive amount stands at index 1, the
    // box is for _owedKind(1). The new box itself makes isBare false, so the next kind waits until
    // this one is gone.
    if (next != unseen.end())
        addChild(NoticeLayer::createWithPaidReward(_owedKind(next - unseen.begin()), *next), kNoticeZ, eTag_MenuNotice);
}

bool MainMenuScene::isBare() const {
    const Director* director = Director::getInstance();
    if (m_bBusy || m_pCancelBtn || control().m_bInputLock || control().isLoadingLayer() ||
        control().isCompulsionUpdateLayer() || director->isChangingScene())
        return false;
    // Overlays go on the scene, above the menu.
    if (getParent() != director->getRunningScene() || getParent()->getChildrenCount() != 1)
        return false;
    // The popups and the dimmers stand above the menu's own parts.
    if (std::ranges::any_of(getChildren(), [](const Node* child) { return child->getLocalZOrder() >= kNoticeZ; }))
        return false;
    // The sidebars and the time reward are permanent children at height 6, below the limit tested
    // above, so each must be asked whether it is open.
    if (m_pGoogleSidebar->isVisiongoogleSideBar() || m_pOptionSidebar->isVisionOptionSideBar())
        return false;
    const auto* reward = getChildByTag<timeRewardLayer>(eTag_MenuTimeReward);
    return !reward || !reward->isPopupOpen();
}

void MainMenuScene::onKeyReleased(Key key) {
    if (control().isLoadingLayer())
        return;
    // During the wait any key, not just back, tries to cancel. Until the cancel button is enabled
    // the key only clicks, and it never reaches the popups below.
    if (m_pCancelBtn) {
        ui::playClick();
        if (m_pCancelBtn->isEnabled())
            matchingCancle();
        return;
    }
    if (m_bBusy)
        return;
    ui::playClick();
    // The exit question appears only when there was nothing to close, so each press of back undoes
    // one step.
    if (key == Key::Back && !closeTopPopup())
        openExitDialog();
}

bool MainMenuScene::closeTopPopup() {
    // Runs from the box drawn highest downwards and stops at the first that was there, so one
    // press never closes two.
    for (const int tag : {eTag_MenuNoReward, eTag_MenuExit, eTag_MenuShop}) {
        if (removeChildByTag(tag))
            return true;
    }
    // A reward box is taken as if its button were pressed, or it would come back.
    if (auto* notice = getChildByTag<NoticeLayer>(eTag_MenuNotice)) {
        notice->claimReward();
        return true;
    }
    if (auto* quests = getChildByTag<questLayer>(eTag_MenuQuest)) {
        quests->backKeyEvent();
        return true;
    }
    if (removeChildByTag(eTag_MenuPrivacy))
        return true;
    // The layer itself stays, as it belongs to the fixed menu; only its popup is destroyed. When
    // it has none open, the search goes on to the sidebars.
    if (auto* reward = getChildByTag<timeRewardLayer>(eTag_MenuTimeReward); reward && reward->destroyPopupLayer())
        return true;

    if (m_pGoogleSidebar->isVisiongoogleSideBar())
        m_pGoogleSidebar->sidebar_SlideOut();
    else if (m_pOptionSidebar->isVisionOptionSideBar())
        m_pOptionSidebar->sidebar_SlideOut();
    else
        return false;
    return true;
}

void MainMenuScene::refreshCash() {
    // Also what a screen that was left, or the launch, paid after this menu had been built.
    showNextReward();
    checkTime();
    refreshAdRubyButton();
    // The label is touched only when the count differs from the one on show.
    if (const int rubies = control().m_nRuby; rubies != m_nShownRuby)
        showRubies(rubies);
}

void MainMenuScene::checkTime() {
    const std::int64_t now = clock::now();
    if (now < control().m_nBackgroundTime) {
        // The device clock was set back.
        if (control().getCheckToday())
            setTabView(control().m_nTabKind);
        // Stops this branch from repeating: with now at 1000 and a stored 5000 it stores 999, and
        // the next check finds 1000 no longer smaller. m_nCheckedDay is left alone here, so if the
        // clock went back past midnight the next check still notices the other date.
        control().m_nBackgroundTime = now - 1;
    } else if (const int today = days::of(now); std::exchange(m_nCheckedDay, today) != today) {
        // Told by the date, as no check may run in the second of midnight itself: the device may be asleep.
        setChangeDate();
    }
    refreshTodayTime();
}

void MainMenuScene::setChangeDate() {
    // Everything below depends on this answer, so calling the method again on a day already dealt
    // with changes nothing.
    if (!control().getCheckToday())
        return;
    // Only a trusted clock may start a new day; otherwise the daily content is locked and the
    // quests are left as they are.
    if (control().isClockTrusted()) {
        control().setTodayChangeDate(eCheckToday_NewDay);
        refreshQuests();
    } else {
        control().setTodayChangeDate(eCheckToday_Lock);
    }
    // The panel of the old day goes first, then the current tab is set again with the new state.
    dropTodayPanel();
    setTabView(control().m_nTabKind);
}

void MainMenuScene::refreshQuests() {
    // An open quest popup refreshes itself. With it closed, the dot is taken off once no quest
    // reward is waiting; this method never adds one.
    if (auto* quests = getChildByTag<questLayer>(eTag_MenuQuest))
        quests->resetSubInfo();
    else if (!control().isGetQuestReward())
        m_pQuestBtn->removeChildrenByTag(eTag_RedDot);
}
