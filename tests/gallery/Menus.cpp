/*
 * Takes the pictures of the main menu, its sidebars, the shop, the quests and the notices. A visit
 * launches the game at the menu, sets shared state through control() and bridge() where a picture
 * needs it, and opens a screen by a tap or by adding a popup itself. What a step sets stays for
 * the steps after it, so the order within a visit matters.
 */
#include "Tour.h"

#include "menus/MainMenuScene.h"
#include "menus/ReviewLayer.h"
#include "popups/NoticeLayer.h"

#include <fmt/core.h>

namespace gallery {
namespace {

constexpr engine::Vec2 kTodayTab{360, 815};
constexpr engine::Vec2 kLiveTab{574, 815};
constexpr int kBeginner = 3; // stages cleared
constexpr int kVeteran = 1196;
constexpr int kPopupZ = 100;

// Needs the menu on screen and leaves it there, so that calls can follow one another. The wait
// gives the closed screen time to go before the next tap.
void lookBehind(Tour& tour, const char* button, const char* name, Edition edition = Edition::Desktop) {
    tour.game().tapButton(button);
    tour.look(name, edition);
    tour.game().back();
    tour.game().wait(0.4f);
}

void lookAtPopup(Tour& tour, const std::string& name, engine::Node* popup) {
    tour.game().find<MainMenuScene>()->addChild(popup, kPopupZ);
    tour.look(name);
    // Taken off directly rather than answered, so that none of its buttons does its work.
    popup->removeFromParent();
}

void visitTabs(Tour& tour) {
    tour.launchToMenu(tour.playerAt(kBeginner));
    tour.look("menu-beginner");

    drive::Driver& game = tour.launchToMenu(tour.playerAt(kVeteran));
    tour.look("menu-stages");
    game.tap(kLiveTab);
    tour.look("menu-real-time");
    game.tap(kTodayTab);
    tour.look("menu-today");

    // Mission and score are set before the new menu scene is made, so that it can be built from
    // them.
    control().setMissionClear(0);
    control().m_nTodayMissionBestScore = 120;
    game.show(MainMenuScene::scene(eTab_TodayMission));
    tour.look("menu-today-played", 1.5f);
    // With the time skew unknown, nothing confirms the day that the moved clock shows, and the tab
    // is expected to lock. No new scene is made: the open one has to notice the change within the
    // 2 seconds.
    control().m_nTimeSkew = kUnknownTimeSkew;
    game.moveClock(drive::kDay);
    tour.look("menu-today-locked", 2);
}

void visitSidebars(Tour& tour, Edition edition) {
    const bool onPhone = edition != Edition::Desktop;
    drive::Options options = tour.playerAt(kBeginner);
    // onPhone is copied into the callback, which runs during the launch, because the answer must
    // be ready when the game asks. It is false for Desktop and true for the other editions.
    options.beforeLaunch = [onPhone](drive::Driver& game) { game.answerJava("getConsentOn", onPhone); };
    tour.launchToMenu(options, edition);
    bridge().m_bSignedIn = onPhone;
    lookBehind(tour, "btn_control", "menu-account", edition);
    lookBehind(tour, "btn_option", "menu-options", edition);
    lookBehind(tour, "btn_power", "menu-exit", edition);
}

void visitShop(Tour& tour, Edition edition) {
    drive::Driver& game = tour.launchToMenu(tour.playerAt(kBeginner), edition);
    game.tapButton("mode_shop");
    tour.look("shop-rubies", edition);
    // Tabs switch within the open shop, so no back key comes in between.
    game.tapButton("tab_pack");
    tour.look("shop-packages", edition);
    game.tapButton("tab_ball");
    tour.look("shop-balls", edition);
}

void visitQuests(Tour& tour, Edition edition) {
    tour.launchToMenu(tour.playerAt(kBeginner), edition);
    // All three pictures come from the same button; only the quest state set before each tap
    // differs. The reward calls are made for their effect, as their results are dropped.
    control().setQuestClear(eQuestTab_Daily, eDailyQuest_PlayClassic, 1);
    control().setQuestClear(eQuestTab_Daily, eDailyQuest_PlayStage, 1);
    lookBehind(tour, "main_bt_quest", "shop-quests-daily", edition);
    control().getQuestRewardInfo(eQuestTab_Daily, eDailyQuest_PlayClassic);
    control().setQuestClear(eQuestTab_Main, eMainQuest_UseItem, 30);
    lookBehind(tour, "main_bt_quest", "shop-quests-main", edition);
    control().getQuestRewardInfo(eQuestTab_Main, eMainQuest_UseItem);
    // As after a midnight that the time server has not confirmed.
    control().m_pQuestDay.clear();
    control().m_nTimeServerState = eTimeServer_Failed;
    lookBehind(tour, "main_bt_quest", "shop-quests-offline", edition);
}

void visitOverlays(Tour& tour) {
    control().viewLodingLayer(true);
    tour.look("notice-sync-wait");
    control().viewLodingLayer(false);
    control().viewRestartLayer(true);
    tour.look("notice-sync-restart");
    control().viewRestartLayer(false);
    // Comes last, since nothing here takes this layer down again.
    control().viewCompulsionUpdateLayer();
    tour.look("notice-update");
}

} // namespace

void visitMenus(Tour& tour) {
    visitTabs(tour);
    for (const Edition edition : {Edition::Ads, Edition::NoAds, Edition::Premium}) {
        tour.launchToMenu(tour.playerAt(97), edition);
        tour.look("menu-stages", edition);
    }
    for (const Edition edition : {Edition::Desktop, Edition::Ads})
        visitSidebars(tour, edition);
}

void visitShops(Tour& tour) {
    visitShop(tour, Edition::Desktop);
    visitShop(tour, Edition::Ads);
    visitQuests(tour, Edition::Desktop);
    visitQuests(tour, Edition::Premium);

    drive::Driver& game = tour.launchToMenu(tour.playerAt(kBeginner), Edition::NoAds);
    lookBehind(tour, "mode_shop", "shop-daily-event");

    tour.launchToMenu(tour.playerAt(kBeginner), Edition::Ads);
    lookBehind(tour, "main_bt_vip", "shop-premium-offer");
    // The reference comes from the launch before the last, so this relies on the tour keeping its
    // driver in place across launches.
    game.tapButton("playtime_on");
    tour.look("shop-play-time", 1.5f);
    game.back();
    tour.look("shop-play-time-taken", 2);
}

void visitNotices(Tour& tour) {
    tour.launchToMenu(tour.playerAt(kBeginner));
    lookAtPopup(tour, "notice-review", ReviewLayer::create());
    const std::tuple<const char*, noticeType, _nationWord> notices[] = {
        {"no-reward", eNotice_Ok, eNationWord_NoReceived},
        {"opponent-left", eNotice_Ok, eNationWord_enemyExit},
        {"invitation", eNotice_OkClose, eNationWord_multiInvited},
        {"give-up", eNotice_YesNo, eNationWord_giveupNowGame},
    };
    for (const auto& [name, type, message] : notices)
        lookAtPopup(tour, fmt::format("notice-{}", name), NoticeLayer::createWithNotice(type, message));
    bridge().setToastMsg(control().getNationWord(eNationWord_networkError));
    tour.look("notice-toast");
    // Lets the toast go before the overlays are pictured.
    tour.game().wait(5);
    visitOverlays(tour);
}

} // namespace gallery
