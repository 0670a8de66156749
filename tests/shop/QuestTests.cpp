/*
 * Drives the quest window by taps and checks what it pays, when its rows are renewed and how it
 * closes. Progress comes from starting a classic game or is written straight into control(), and
 * the results are read back from the ruby count, images, texts and toasts. Tests that set progress
 * directly do so before they open the window.
 */
#include "MenuTest.h"

#include "engine/Http.h"
#include "menus/questLayer.h"
#include "popups/NoticeLayer.h"

namespace {

class Quests : public MenuTest {
protected:
    static constexpr const char* kRewardButton = "quest_bt_reward";

    void open() { game.tapButton("main_bt_quest"); }
    bool isOpen() const { return game.find<questLayer>() != nullptr; }
    static void finishDailyQuest() { control().setQuestClear(eQuestTab_Daily, eDailyQuest_PlayClassic, 1); }
};

TEST_F(Quests, ADailyQuestPaysOnceAndIsRenewedTheNextDay) {
    startClassic();
    restartAfter(0);
    ASSERT_TRUE(game.hasImage("quest_spot"));
    open();
    // The position is kept because the button may be gone after the first tap; the second tap
    // lands on the same spot and must not pay another 10.
    const engine::Vec2 reward = game.findButton(kRewardButton).value().position;
    game.tap(reward);
    game.tap(reward);
    EXPECT_EQ(control().m_nRuby, kRubies + 10);
    EXPECT_FALSE(game.hasImage("quest_spot"));

    restartAfter(kHour);
    open();
    EXPECT_FALSE(game.findButton(kRewardButton));
    EXPECT_TRUE(game.hasImage("quest_clear"));

    // The new day takes the cleared mark away but pays nothing by itself, so the balance stays at
    // 310.
    restartAfter(drive::kDay);
    open();
    EXPECT_FALSE(game.hasImage("quest_clear"));
    EXPECT_EQ(control().m_nRuby, kRubies + 10);
    EXPECT_EQ(game.missing(), std::vector<std::string>{});
}

TEST_F(Quests, AMainQuestBringsUpItsTabAndMovesToItsNextLevel) {
    control().setQuestClear(eQuestTab_Main, eMainQuest_ClearStage, 10);
    open();
    game.tapButton(kRewardButton);
    EXPECT_EQ(control().m_nRuby, kRubies + 10);
    EXPECT_FALSE(game.findButton(kRewardButton));
    // Level one was met at 10 and paid 10; the next level counts from 0 towards 20 and offers 30.
    EXPECT_EQ(std::ranges::count(game.texts(), "0/20"), 2);
    EXPECT_TRUE(game.hasText("X 30"));
}

TEST_F(Quests, ARowFromBeforeTheDailyResetPaysNothing) {
    finishDailyQuest();
    open();
    // Resets the quest data under the open window, so the row still shows a reward that no longer
    // exists. The tap must pay nothing and bring the row up to date.
    control().initQuestInfo(false);
    game.tapButton(kRewardButton);
    EXPECT_EQ(control().m_nRuby, kRubies);
    EXPECT_FALSE(control().m_arrTodayQuest[eDailyQuest_PlayClassic].isTaken());
    EXPECT_FALSE(game.findButton(kRewardButton));
    EXPECT_FALSE(game.hasText("1/4"));
}

TEST_F(Quests, BecomingPremiumClosesTheOfferAndDoublesTheRewards) {
    finishDailyQuest();
    open();
    game.tapButton("bt_subscription");
    ASSERT_TRUE(game.find<NoticeLayer>());
    control().m_nVipState = eVipState_Active;
    game.wait(0.6f);
    EXPECT_FALSE(game.find<NoticeLayer>());
    EXPECT_TRUE(game.hasImage("title_vip"));
    // The same daily quest pays 10 without the premium state.
    game.tapButton(kRewardButton);
    EXPECT_EQ(control().m_nRuby, kRubies + 20);
}

TEST_F(Quests, LeavesByItsButtonAndByTheBackKeyOnePopupAtATime) {
    open();
    game.tapButton(kCloseButton);
    EXPECT_FALSE(isOpen());

    open();
    game.tapButton("bt_subscription");
    game.back();
    EXPECT_FALSE(game.find<NoticeLayer>());
    EXPECT_TRUE(isOpen());
    game.back();
    EXPECT_FALSE(isOpen());
}

TEST_F(Quests, TheTimeCheckCanBeRetriedUntilItBringsTheNewDay) {
    using engine::http::Response;
    finishDailyQuest();
    Response reply;
    // Set before the restart so that the responder is in place when the game launches again. It
    // captures reply by reference, so assigning reply later changes what the next check receives.
    game.options().beforeLaunch = [&](drive::Driver&) {
        engine::http::setLocalResponder([&](const std::string&) { return reply; });
    };
    restartAfter(drive::kDay);
    open();

    // The reply is still a default one, so the check fails and yesterday's finished row keeps its
    // button.
    game.tapButton("quest_retry");
    game.wait(2.5f);
    EXPECT_EQ(game.toasts(), std::vector{control().getLocalizingName15(eNationWord_TimeCheckFail)});
    EXPECT_TRUE(game.findButton(kRewardButton));

    // The body is the time in seconds as plain text, one day past the default clock and so equal
    // to the moved clock.
    reply = {true, 200, std::to_string(drive::kDefaultNow + drive::kDay)};
    game.tapButton("quest_retry");
    game.wait(2.5f);
    EXPECT_EQ(game.toasts().back(), control().getLocalizingName15(eNationWord_TimeCheckOk));
    EXPECT_FALSE(game.hasImage("quest_retry"));
    EXPECT_FALSE(game.findButton(kRewardButton));
}

} // namespace
