/*
 * Tests the offer to continue a lost game: its price, its countdown of about 15 seconds, and the
 * paid, video and free ways to accept it. The fixture brings the offer up over a classic or a
 * real-time game, and the tests answer by button, by back key or by letting time pass. What was
 * charged is read from the rubies, what was granted from the continue count or from the game
 * taking turns again. Videos are simulated by messages that the driver posts.
 */
#include "PopupDriver.h"

#include "menus/shopLayer.h"

namespace {

class Offer : public testing::Test {
protected:
    void offerInClassic() {
        game.start(eGameKind_Classic);
        game.endWith(ResultLayer::createWithClassic_continue(7));
    }

    // The scene brings up its own offer when told that the game is over. It is returned so that a
    // test can check its pause or end it again.
    LiveGame::GameScene* offerInRealTime() {
        LiveGame::GameScene* live = game.startRealTime(3);
        live->RunGameAction(LiveGame::GameAction::GameOver);
        return live;
    }

    bool isOffered() const { return game.hasText("Remove 3 lines"); }

    PopupDriver game;
};

// Each continue used adds 100 to the first price of 200, so five make 700 and nine make 1100,
// where it stays. The player holds exactly the price each time, so a balance of 0 confirms it.
TEST_F(Offer, ThePriceClimbsToACeiling) {
    game.start(eGameKind_Classic);
    for (const auto& [used, price] : {std::pair{0, 200}, {1, 300}, {5, 700}, {9, 1100}, {12, 1100}}) {
        control().m_nContinueCount = used;
        control().m_nRuby = price;
        game.endWith(ResultLayer::createWithClassic_continue(7));
        game.tapButton(ResultLayer::eButton_Continue);
        game.awaitTurn();
        EXPECT_EQ(control().m_nRuby, 0) << used;
    }
}

TEST_F(Offer, TooFewRubiesOpenTheShopWhichHoldsTheCountdown) {
    // One ruby less than the first continue costs.
    control().m_nRuby = 199;
    offerInClassic();
    game.tapButton(ResultLayer::eButton_Continue);
    // Longer than the whole countdown, so the offer can only still be there if the shop holds it.
    game.wait(20);
    EXPECT_TRUE(game.find<shopLayer>());

    game.back();
    EXPECT_FALSE(game.find<shopLayer>());
    EXPECT_TRUE(isOffered());
    game.wait(15);
    EXPECT_FALSE(isOffered());
    EXPECT_EQ(control().m_nRuby, 199);
}

TEST_F(Offer, AContinueBoughtAtTheLastMomentDoesNotAlsoEndTheGame) {
    offerInClassic();
    // Just short of the countdown's end, so the purchase and the timeout nearly meet. A best score
    // still at 0 shows that the game was not also recorded as finished.
    game.wait(14.8f);
    game.tap(game.findButton(ResultLayer::eButton_Continue).value().position);
    game.awaitTurn();
    EXPECT_EQ(control().m_nClassicBestScore, 0);
}

TEST_F(Offer, TheFirstVideoContinuesAndLaterOnesPayRubies) {
    game.enableAds();
    offerInClassic();
    game.wait(10);
    game.tapButton(ResultLayer::eButton_VideoContinue);
    // Together with the 10 seconds before the tap this makes 20, more than one countdown, so
    // starting the video must have begun it anew.
    game.wait(10);
    ASSERT_TRUE(isOffered()) << "the countdown starts again";
    game.finishVideo();
    game.awaitTurn();
    EXPECT_EQ(control().m_nRuby, game.kRubies);

    // One continue has been used in this game, so the video now pays 30 rubies and the offer stays
    // open.
    game.endWith(ResultLayer::createWithClassic_continue(9));
    EXPECT_FALSE(game.findButton(ResultLayer::eButton_VideoRubies)) << "no video is ready yet";
    // Reports that another video is ready, after which its button can be found.
    game.postInt('c');
    game.tapButton(ResultLayer::eButton_VideoRubies);
    game.finishVideo();
    EXPECT_TRUE(isOffered());
    EXPECT_EQ(control().m_nRuby, game.kRubies + 30);
}

TEST_F(Offer, AWatchedVideoBuysOneContinueAndTheOfferTakesNoOtherAnswer) {
    const std::pair<const char*, std::function<void()>> answers[] = {
        {"a paid continue", [this] { game.tap(game.findButton(ResultLayer::eButton_Continue).value().position); }},
        {"giving up", [this] { game.back(); }},
    };
    for (const auto& [name, answer] : answers) {
        control().m_nRuby = game.kRubies;
        game.enableAds();
        offerInClassic();
        game.wait(1.1f);
        game.tapButton(ResultLayer::eButton_VideoContinue);
        // Posted directly because finishVideo would also wait, and so pass the short time between
        // granting the continue and the offer's going, when the second answer has to come.
        game.postInt('d');
        ASSERT_TRUE(game.waitUntil([] { return control().m_nContinueCount == 1; }, 1)) << name;
        answer();
        game.awaitTurn();
        // Gives the second answer time to do damage before the values are read.
        game.wait(0.5f);
        EXPECT_EQ(control().m_nRuby, game.kRubies) << name;
        EXPECT_EQ(control().m_nContinueCount, 1) << name;
        EXPECT_EQ(control().m_nClassicBestScore, 0) << name;
    }
}

TEST_F(Offer, AVideoReportedAfterTheOfferHasEndedContinuesNothing) {
    game.enableAds();
    offerInClassic();
    game.wait(1.1f);
    game.tapButton(ResultLayer::eButton_VideoContinue);
    // Outlasts the countdown even though the video tap has started it again, so the report arrives
    // when the end screen is already up.
    game.wait(16);
    ASSERT_FALSE(isOffered());
    game.finishVideo();
    game.wait(1);
    EXPECT_TRUE(game.result());
    EXPECT_FALSE(game.isReady());
    EXPECT_EQ(control().m_nContinueCount, 0);
}

TEST_F(Offer, APlayerWithoutAdsContinuesOnceForFreeAndCannotPayOnTop) {
    game.enableAds();
    control().m_bNoAds = true;
    offerInClassic();
    game.wait(1.1f);
    game.tapButton(ResultLayer::eButton_FreeContinue);
    // Comes right after the free continue, while the offer can still be found; the full balance
    // shows that it was not charged.
    game.tap(game.findButton(ResultLayer::eButton_Continue).value().position);
    game.awaitTurn();
    EXPECT_EQ(control().m_nRuby, game.kRubies);

    game.endWith(ResultLayer::createWithClassic_continue(9));
    EXPECT_FALSE(game.findButton(ResultLayer::eButton_FreeContinue));
}

TEST_F(Offer, TheRealTimeGameChargesOnlyThePaidContinue) {
    game.enableAds();
    // The player gets exactly what the way should cost, 200 or nothing, so every round must end at
    // 0.
    for (const auto& [button, rubies] : {std::pair{ResultLayer::eButton_Continue, 200},
                                         {ResultLayer::eButton_VideoContinue, 0},
                                         {ResultLayer::eButton_FreeContinue, 0}}) {
        control().m_nRuby = rubies;
        control().m_bNoAds = button == ResultLayer::eButton_FreeContinue;
        LiveGame::GameScene* live = offerInRealTime();
        game.tapButton(button);
        if (button == ResultLayer::eButton_VideoContinue)
            game.finishVideo();
        EXPECT_FALSE(live->IsPaused()) << button;
        EXPECT_FALSE(game.result()) << button;
        EXPECT_EQ(control().m_nRuby, 0) << button;
    }
}

// The late report may neither resume the game nor turn into rubies: the failed result stays and
// the balance is unchanged.
TEST_F(Offer, AVideoReportedAfterTheRealTimeOfferHasGoneDoesNothing) {
    game.enableAds();
    offerInRealTime();
    game.tapButton(ResultLayer::eButton_VideoContinue);
    game.wait(16);
    game.finishVideo();
    EXPECT_TRUE(game.hasImage("result_fail"));
    EXPECT_EQ(control().m_nRuby, game.kRubies);
}

TEST_F(Offer, TheEndScreenDimsTheGameNoMoreThanTheOfferDid) {
    offerInClassic();
    // Compares one sample at the start of the picture, taken anew on each call. A second dimming
    // laid over the first would make it darker.
    const auto brightness = [this] { return game.picture().pixels[0]; };
    game.wait(1);
    const int underOffer = brightness();
    game.back();
    EXPECT_EQ(brightness(), underOffer);
}

TEST_F(Offer, ContinuesOfARealTimeGameDoNotRaiseThePriceInTheNextGame) {
    LiveGame::GameScene* live = offerInRealTime();
    game.tapButton(ResultLayer::eButton_Continue);
    live->RunGameAction(LiveGame::GameAction::GameOver);
    game.tapButton(ResultLayer::eButton_Continue);
    game.wait(1);
    game.back();
    game.tapButton("pause_menu");
    game.tapButton(game.kYes);
    game.wait(1);

    // Read after the real-time continues are paid for, so that only the classic one counts. It
    // must cost the first price in the list.
    const int rubies = control().m_nRuby;
    offerInClassic();
    game.tapButton(ResultLayer::eButton_Continue);
    EXPECT_EQ(control().m_nRuby, rubies - nContinuePay.front());
}

} // namespace
