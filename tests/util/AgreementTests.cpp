/*
 * Drives the game through the agreement screen and the consent step behind it, with a loopback
 * server as the policy host. The fixture starts in Korean and serves version 5 with an interval of
 * 3 days; a test may change the options or the reply, launches, and then looks at the scene, the
 * stored values and the number of requests. Stored values outlive relaunch(), so an agreement
 * given in one launch counts in the next. The Consent tests at the end build a driver of their own
 * and script the answers of the Java side.
 */
#include "HostedGame.h"
#include "core/IntroScene.h"
#include "core/hGameControl.h"
#include "engine/SettingsStore.h"
#include "util/AgreeLayer.h"
#include "util/GdprScene.h"
#include "util/PopupGDPRLayer.h"

using namespace testing;
namespace store = engine::store;

namespace {

constexpr char kPolicyPath[] = "/policy_ver_check/policy.json";
// The boxes are tapped by position, so these must follow the layout of the screen.
constexpr engine::Vec2 kTermsBox{80, 715};
constexpr engine::Vec2 kPrivacyBox{80, 625};

class Agreement : public HostedGame {
protected:
    Agreement() {
        options.settings.language = eLanguage_Korean;
        server.serve(kPolicyPath, {R"({"version":5,"chkday":3})"});
    }

    bool isAsked() const { return game->find<AgreeLayer>() != nullptr; }

    void agree() {
        game->tap(kTermsBox);
        game->tap(kPrivacyBox);
        game->tapButton("OkButton");
    }
};

TEST_F(Agreement, AKoreanFirstStartAsksAndASecondDoesNot) {
    launch();
    ASSERT_TRUE(isAsked());
    game->tap(kTermsBox);
    game->tap(kPrivacyBox);
    // A second tap clears the box again, and OkButton is not to be found while a box is clear.
    game->tap(kTermsBox);
    EXPECT_FALSE(game->findButton("OkButton"));
    game->tap(kTermsBox);
    game->tapButton("OkButton");
    EXPECT_TRUE(game->find<IntroScene>());
    EXPECT_EQ(store::getInteger("POLICY_VER"), 5);

    relaunch();
    EXPECT_FALSE(isAsked());
    EXPECT_EQ(timesAsked(kPolicyPath), 1);
    EXPECT_THAT(game->missing(), Not(Contains(HasSubstr("agree/"))));
}

TEST_F(Agreement, OtherLanguagesAreNeitherAskedNorChecked) {
    options.settings.language = eLanguage_Japanese;
    launch();
    EXPECT_FALSE(isAsked());
    EXPECT_EQ(timesAsked(kPolicyPath), 0);
}

TEST_F(Agreement, ANewVersionAsksAgainAtTheLaunchAfterItIsFound) {
    launch();
    agree();
    server.serve(kPolicyPath, {R"({"version":6})"});
    // This stops 60 short of the 3 days, so the relaunch sends no request; the next 60 complete
    // them.
    game->moveClock(3 * drive::kDay - 60);
    relaunch();
    EXPECT_EQ(timesAsked(kPolicyPath), 1);

    game->moveClock(60);
    relaunch();
    EXPECT_EQ(timesAsked(kPolicyPath), 2);
    // The launch that fetches version 6 does not ask yet; the one after it does.
    EXPECT_FALSE(isAsked());
    relaunch();
    EXPECT_TRUE(isAsked());
}

TEST_F(Agreement, ANewIntervalAloneAsksNothing) {
    launch();
    agree();
    server.serve(kPolicyPath, {R"({"version":5,"chkday":0})"});
    game->moveClock(3 * drive::kDay);
    relaunch();
    // readPolicy turns an interval of 0 into 7, and that is what gets stored.
    EXPECT_EQ(store::getInteger("CDN_CHKDAY"), 7);
    relaunch();
    EXPECT_FALSE(isAsked());
}

TEST_F(Agreement, AReplyWithoutAVersionDoesNotBringTheScreenBack) {
    server.serve(kPolicyPath, {R"({"chkday":1})"});
    launch();
    agree();
    // Eight days are past both the 1 in this reply and the fallback of 7. It takes two relaunches,
    // as a new version would show only in the second.
    game->moveClock(8 * drive::kDay);
    relaunch();
    relaunch();
    EXPECT_FALSE(isAsked());
}

TEST_F(Agreement, ASavedTimeBefore1970IsLongAgoButNotNone) {
    launch();
    agree();
    long asked = timesAsked(kPolicyPath);
    // The last value is the smallest 64-bit integer: taking it from the present time would
    // overflow. Each value must cause exactly one more request.
    for (const char* saved : {"-5", "-86400000", "-9223372036854775808"}) {
        store::setString("AGREE_SAVETIME", saved);
        relaunch();
        EXPECT_FALSE(isAsked()) << saved;
        EXPECT_EQ(timesAsked(kPolicyPath), ++asked) << saved;
    }
    store::setString("AGREE_SAVETIME", "0");
    relaunch();
    EXPECT_TRUE(isAsked());
}

TEST_F(Agreement, ASlowHostHoldsNobodyUp) {
    server.serve(kPolicyPath, {.body = R"({"version":5})", .stalls = true});
    options.waitForHttp = false;
    launch();
    agree();
    EXPECT_TRUE(game->find<IntroScene>());

    // Erased so that the time found below can only have been written after the stalled reply was
    // let go.
    store::erase("AGREE_SAVETIME");
    server.release();
    game->options().waitForHttp = true;
    settle();
    EXPECT_EQ(store::getString("AGREE_SAVETIME"), std::to_string(drive::kDefaultNow));
    EXPECT_EQ(store::getInteger("POLICY_VER"), 20220101);
}

TEST_F(Agreement, TheLinksOpenThePagesAndBackLeavesWithoutAgreeing) {
    launch();
    game->tapButton("LinkButton", 2);
    game->tapButton("LinkButton", 3);
    EXPECT_THAT(game->openedLinks(), ElementsAre(server.url("/terms?game=com.vantiro.korvane2&lang=ko&os=aos"),
                                                 server.url("/personal?game=com.vantiro.korvane2&lang=ko&os=aos")));
    // Leaving with the back key stores no agreement, so the relaunch asks again.
    game->back();
    EXPECT_TRUE(game->hasEnded());
    relaunch();
    EXPECT_TRUE(isAsked());
}

TEST_F(Agreement, ItWorksWithoutAnyHost) {
    options.settings.contentHost = options.settings.policyHost = "";
    launch();
    game->tapButton("LinkButton");
    EXPECT_THAT(game->openedLinks(), IsEmpty());
    EXPECT_THAT(game->toasts(), SizeIs(1));
    agree();
    relaunch();
    EXPECT_FALSE(isAsked());
}

TEST_F(Agreement, ConsentFollowsUnlessThePlayerHasNoAds) {
    options.beforeLaunch = [](drive::Driver& driver) { driver.answerJava("consentRequest", false); };
    for (const bool noAds : {false, true}) {
        launch();
        // Set before agreeing, because the way to GdprScene is chosen at that point.
        control().m_bNoAds = noAds;
        agree();
        EXPECT_EQ(game->find<GdprScene>() == nullptr, noAds);
    }
}

TEST(Consent, TheGameWaitsUntilTheProcessHasEnded) {
    drive::Driver game({.beforeLaunch = [](drive::Driver& driver) {
        driver.answerJava("consentRequest", false);
        driver.answerJava("getConsentProcessEnd", false);
    }});
    // Neither the wait nor the back key may lead past the scene while Java says that the process
    // has not ended.
    game.wait(30);
    game.back();
    ASSERT_TRUE(game.find<GdprScene>());
    EXPECT_TRUE(game.hasImage("gdpr_img_loading"));

    // A Java side that stops answering counts as done.
    game.answerJava("getConsentProcessEnd", [](const java::Call&) { return std::optional<java::Value>(); });
    game.wait(0.6f);
    EXPECT_TRUE(game.find<IntroScene>());
}

TEST(Consent, TheSidebarOpensThePrivacyOptions) {
    drive::Driver game({.player = drive::Player{.stagesCleared = 3}});
    game.answerJava("getConsentOn", true);
    game.skipIntro();
    game.tapButton("btn_option");
    // Drops what the launch and the sidebar recorded, so that the calls and commands below come
    // from the tap on the option.
    game.clearRecords();
    game.tapButton("option_btn_gdpr");
    game.wait(1);
    EXPECT_THAT(game.javaCalls("showPrivacyOptions"), SizeIs(1));
    EXPECT_THAT(game.commands(), Contains(eJni_AdMidHide));
    EXPECT_FALSE(game.find<PopupGDPRLayer>());
}

} // namespace
