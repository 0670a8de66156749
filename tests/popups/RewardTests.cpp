/*
 * Tests what the end screens pay: stars, bonus points and their boards, milestone boxes, the daily
 * rewards and the ladder. The helpers end a stage or a classic game with a chosen result, and the
 * tests then claim by button, by back key or by leaving. Crossing 50 bonus points pays 5 rubies
 * and reaching 100 pays 10, after which the points start over. Many tests claim twice or restart,
 * to show that a reward is paid once and is in the save files.
 */
#include "PopupDriver.h"

#include "core/ReviewCounter.h"
#include "menus/MainMenuScene.h"
#include "popups/NoticeLayer.h"

#include <fmt/core.h>

namespace {

void clearStage(PopupDriver& game, int stage, int stars = 3) {
    game.start(eGameKind_Stage, stage);
    game.endWith(ResultLayer::createWithStageMode(stars, eGameResult_Clear, false));
}

// Returns after the count-up has had four seconds, so a board that the score has earned already
// covers the result.
void endClassic(PopupDriver& game, int score) {
    game.start(eGameKind_Classic);
    game.endWith(ResultLayer::createWithClassic_continue(score));
    game.tapButton(ResultLayer::eButton_GiveUp);
    game.wait(4);
}

TEST(Stars, OnlyNewStarsAreRecordedAndEarnPoints) {
    PopupDriver game;
    // The second clear adds two stars to the one held, and the third, with fewer than the record,
    // adds nothing. Each new star is worth a point, so the points follow the stars held.
    for (const auto& [stars, held] : {std::pair{1, 1}, {3, 3}, {2, 3}}) {
        clearStage(game, 4, stars);
        game.wait(2);
        EXPECT_EQ(control().getStageState(4, eTab_Stage), held);
        EXPECT_EQ(control().m_nBonusPoint, held);
    }
}

TEST(BonusGauge, ClassicEarnsAPointForEveryTenUpToALimit) {
    PopupDriver game;
    // The fraction is dropped, so 35 gives 3 and 215 gives 21, and 49 is the most one game earns.
    // The scores must rise from case to case, because each is also expected to become the best
    // score.
    for (const auto& [score, points] : {std::pair{0, 0}, {35, 3}, {200, 20}, {215, 21}, {495, 49}, {1000, 49}}) {
        control().m_nBonusPoint = 0;
        endClassic(game, score);
        EXPECT_EQ(control().m_nBonusPoint, points) << score;
        EXPECT_EQ(control().m_nClassicBestScore, score);
    }
}

// The points are kept as the screen is built; the gauge still counts up to them a point at a time, and the board
// comes up as it passes its mark.
TEST(BonusGauge, TheGaugeCountsUpToThePointsKeptWithTheScreen) {
    PopupDriver game;
    control().m_nBonusPoint = 48;
    game.start(eGameKind_Classic);
    game.endWith(ResultLayer::createWithClassic_continue(30));
    game.tapButton(ResultLayer::eButton_GiveUp);
    // 48 and the 3 points for a score of 30 are there at once, before the gauge has moved.
    EXPECT_EQ(control().m_nBonusPoint, 51);

    std::vector<int> shown;
    int shownWithTheBoard = -1;
    for (int frame = 0; frame < 180; ++frame) {
        const int points = static_cast<int>(game.result()->m_pGaugeTimer->getPercentage());
        // Records a value only when it changes, so the list shows every step of the gauge and
        // would reveal a skipped point.
        if (shown.empty() || shown.back() != points)
            shown.push_back(points);
        // Keeps the gauge's value from the first frame in which the board's button exists; -1
        // means that it has not come yet.
        if (shownWithTheBoard < 0 && game.findButton(ResultLayer::eButton_TakeHalf))
            shownWithTheBoard = points;
        game.step();
    }
    EXPECT_THAT(shown, testing::ElementsAre(48, 49, 50, 51));
    EXPECT_EQ(shownWithTheBoard, 50);
    EXPECT_EQ(control().m_nBonusPoint, 51);
}

TEST(BonusGauge, EachBoardPaysOnceByTapOrBackKey) {
    PopupDriver game;
    control().m_nBonusPoint = 48;
    endClassic(game, 30);
    // While the board is up, the buttons of the result below it cannot be found.
    EXPECT_FALSE(game.findButton(ResultLayer::eButton_RetryClassic));
    EXPECT_FALSE(game.findButton(ResultLayer::eButton_VideoHalf));
    game.tapButton(ResultLayer::eButton_TakeHalf);
    EXPECT_TRUE(game.findButton(ResultLayer::eButton_RetryClassic));
    // The half board leaves the points as they are; only the full one, reached here from 99 with
    // one more point, starts them over.
    EXPECT_EQ(control().m_nBonusPoint, 51);

    control().m_nBonusPoint = 99;
    endClassic(game, 10);
    game.back();
    EXPECT_TRUE(game.findButton(ResultLayer::eButton_RetryClassic));
    EXPECT_EQ(game.rubiesAfterRestart(), game.kRubies + 5 + 10);
    EXPECT_EQ(control().m_nBonusPoint, 0);
}

TEST(BonusGauge, TheVideoPaysTenfold) {
    PopupDriver game;
    game.enableAds();
    // One point short of the full board, which pays 10 rubies by tap and 100 by video.
    control().m_nBonusPoint = 99;
    endClassic(game, 10);
    game.tapButton(ResultLayer::eButton_VideoFull);
    game.finishVideo();
    EXPECT_EQ(control().m_nRuby, game.kRubies + 100);
}

TEST(BonusGauge, BoardsThatPileUpAreAllPaid) {
    PopupDriver game;
    control().m_nBonusPoint = 49;
    game.start(eGameKind_Ball100);
    // 51 points on top of 49 cross both marks in a single count-up. The full board is claimed
    // first, and the half board is still waiting under it, for 10 and 5 rubies together.
    game.endWith(ResultLayer::createWith100BallMode(51 * 1500));
    game.wait(6);
    game.tapButton(ResultLayer::eButton_TakeFull);
    EXPECT_FALSE(game.findButton(ResultLayer::eButton_Close));
    game.back();
    EXPECT_TRUE(game.findButton(ResultLayer::eButton_Close));
    EXPECT_EQ(control().m_nRuby, game.kRubies + 15);
}

TEST(BonusGauge, ARewardReachedOnTheWayOutIsStillPaid) {
    PopupDriver game;
    control().m_nBonusPoint = 98;
    // Makes an interstitial due on leaving. During its delay the second star brings 98 points to
    // 100, and the reward must be paid although its board is never claimed.
    control().m_nReviewCount = review::kAdDue;
    clearStage(game, 4, 2);
    game.wait(0.6f); // the first star has woken the buttons; the second falls into the interstitial's delay
    game.tapButton(ResultLayer::eButton_NextStage);
    game.awaitTurn();
    EXPECT_EQ(control().m_nBonusPoint, 0);
    EXPECT_EQ(control().m_nRuby, game.kRubies + 10);
}

TEST(Milestone, BoxesHoldWhatTheirStageDeserves) {
    struct Case {
        noticeType box;
        int stage, thunder, extraBalls, rubies;
    };
    constexpr Case kCases[] = {{eNotice_ItemReward, 10, 1, 0, 0},   {eNotice_ItemReward, 20, 0, 1, 0},
                               {eNotice_ItemReward, 100, 0, 2, 0},  {eNotice_ItemReward, 500, 0, 2, 0},
                               {eNotice_ItemReward, 800, 0, 3, 0},  {eNotice_ItemReward, 1760, 0, 2, 0},
                               {eNotice_ItemReward, 1800, 0, 4, 0}, {eNotice_RubyReward, 40, 0, 0, 150},
                               {eNotice_RubyReward, 140, 0, 0, 50}, {eNotice_RubyReward, 100, 0, 0, 300}};
    PopupDriver game;
    for (const Case& c : kCases) {
        // Starting from zero, the three values show what the box paid, and also that it paid
        // nothing of the other kinds.
        control().m_nItemNum1 = control().m_nItemNum2 = control().m_nRuby = 0;
        control().m_nStage = c.stage;
        // The reward is worked out, recorded as owed and then given to the notice, so the amount
        // shown and the amount claimed come from the same record.
        const tOwedReward reward = NoticeLayer::milestoneReward(c.box, c.stage);
        game.scene()->addChild(NoticeLayer::createWithPromisedReward(
            c.box, control().oweReward(reward.nKind, reward.nAmount, eSaveKind_BonusPoint, [] {})));
        EXPECT_TRUE(game.hasText(fmt::format("X {}", reward.nAmount))) << c.stage;
        game.tapButton(game.kClaim);
        EXPECT_EQ(std::tie(control().m_nItemNum1, control().m_nItemNum2, control().m_nRuby),
                  std::tie(c.thunder, c.extraBalls, c.rubies))
            << c.stage;
    }
}

TEST(Milestone, TheBackKeyClaimsTheBoxEvenBeforeItHasAppeared) {
    // Nine stages cleared make stage 10 a first clear, which brings the box.
    PopupDriver game(9);
    clearStage(game, 10);
    // No time passes between ending the stage and this key. Pressing it again must not pay the box
    // twice: one item is added to those a player starts with.
    game.back();
    ASSERT_TRUE(game.find<NoticeLayer>());
    game.back();
    game.wait(2);
    EXPECT_FALSE(game.find<NoticeLayer>());
    EXPECT_TRUE(game.result());
    game.restart();
    EXPECT_EQ(control().m_nItemNum1, hGameControl::kStartItems + 1);
}

TEST(LastStage, PaysItsBoxOnceHasNoNextAndCanBeRetried) {
    constexpr int kLast = 17000;
    // One stage short of the end, so the last stage is the player's next and its first clear pays
    // the box.
    PopupDriver game(kLast - 1);
    ASSERT_EQ(control().getMaxStage(eTab_Stage), kLast);
    clearStage(game, kLast, 2);
    game.tapButton(game.kClaim);
    EXPECT_FALSE(game.findButton(ResultLayer::eButton_NextStage));

    // The third star is new, but the stage has been cleared before, so no box comes.
    clearStage(game, kLast, 3);
    game.wait(2);
    EXPECT_FALSE(game.find<NoticeLayer>());

    game.start(eGameKind_Stage, kLast);
    game.endWith(ResultLayer::createWithStageMode(0, eGameResult_Fail, false));
    game.tapButton(ResultLayer::eButton_RetryStage);
    game.awaitTurn();
}

TEST(TodayMission, TheBackKeyClaimsTheRewardOnce) {
    PopupDriver game;
    game.start(eGameKind_Today);
    game.endWith(ResultLayer::createWithtTodayMission(eGameResult_Clear));
    // Calls the handler directly, so the key that follows is a second claim in quick succession;
    // only 200 rubies may arrive.
    game.result()->backKeyCallback();
    game.back();
    game.wait(1);
    EXPECT_TRUE(game.find<MainMenuScene>());
    EXPECT_EQ(game.rubiesAfterRestart(), game.kRubies + 200);
}

TEST(TodayClassic, EveryStepOfTheLadderIsPaidExactlyOnce) {
    // Each case is the old best, the turn reached and the rubies due. Going from 40 to 120 passes
    // the steps at 50 and 100, for 25 and 50 rubies. A step already reached is not paid again, so
    // 50 to 99 gives nothing, and neither does falling short of the best, as in 200 to 100.
    constexpr std::array<int, 3> kCases[] = {{40, 120, 75}, {60, 160, 125},   {0, 49, 0},      {49, 50, 25},
                                             {50, 99, 0},   {900, 1200, 500}, {1000, 1500, 0}, {200, 100, 0}};
    for (const auto& [best, reached, rubies] : kCases)
        EXPECT_EQ(ResultLayer::ladderReward(best, reached), rubies) << best << " to " << reached;
}

TEST(TodayClassic, ADoubleClaimPaysOnceAndLeavesTheResultUsable) {
    PopupDriver game;
    game.start(eGameKind_TodayClassic);
    game.board().m_nTurnCount = 100;
    game.endWith(ResultLayer::createWithClassic_continue(99));
    game.tapButton(ResultLayer::eButton_GiveUp);

    // Both calls come in the same frame, before the first claim can have played out. Turn 100 is
    // worth 75 rubies, and the result must still accept a retry afterwards.
    game.result()->backKeyCallback();
    game.result()->backKeyCallback();
    game.tapButton(ResultLayer::eButton_RetryToday);
    game.awaitTurn();
    EXPECT_EQ(game.rubiesAfterRestart(), game.kRubies + 75);
}

TEST(EndScreen, ADoubleTapShowsOneInterstitialAndLeavesOnce) {
    PopupDriver game;
    game.enableAds();
    control().m_nReviewCount = review::kAdDue;
    // A score of 5 earns no point, so no board gets between the player and the close button.
    endClassic(game, 5);
    game.tapButton(game.kClose);
    game.tapButton(game.kClose);
    game.wait(1);
    EXPECT_EQ(game.timesSent(eJni_Interstitial), 1);
    EXPECT_TRUE(game.find<MainMenuScene>());
}

TEST(PremiumOffer, ItsButtonsReachTheJavaSideAndOnlyCloseRemovesIt) {
    PopupDriver game;
    game.scene()->addChild(NoticeLayer::createWithNotice(eNotice_Subscribe, eNationWord_VipOffer));
    // Forgets what opening the offer may have sent, so the list below holds only the commands of
    // the four taps.
    game.clearRecords();
    // Close has to come last: the others must leave the offer open for the next tap.
    for (const int button : {NoticeLayer::eButton_Buy, NoticeLayer::eButton_VipPrivacy,
                             NoticeLayer::eButton_VipPrivacy2, NoticeLayer::eButton_Close})
        game.tapButton(button);
    EXPECT_THAT(game.commands(),
                testing::ElementsAre(eJni_Purchase, eJni_VipPrivacy, eJni_VipPrivacy2, eJni_AdMidHide));
    EXPECT_FALSE(game.find<NoticeLayer>());
    // Tapping buy only sends the request; it does not make the player a subscriber by itself.
    EXPECT_FALSE(control().isVipActive());
}

} // namespace
