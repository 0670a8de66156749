/*
 * Opens the popups and sidebars that lie over the main menu and checks that each blocks the menu,
 * does its work and gives the menu back. Whether "mode_classic" can be found serves as the sign
 * throughout: it is out of reach while something modal is open and within reach once that has
 * closed. Records are cleared just before a step whose commands or sounds are compared exactly.
 * Tests of saved choices restart the game, so that the value has to come from storage.
 */
#include "MenuDriver.h"

#include "menus/ReviewLayer.h"
#include "menus/helpLayer.h"
#include "popups/NoticeLayer.h"

#include <set>

using namespace testing;

namespace {

// The same image closes the reward boxes and claims the play-time reward.
constexpr const char* kClaim = "playtime_rewards_bt";

TEST(MenuPopups, EachIsModalAndLeavesByItsButtonAndByTheBackKey) {
    // Each opener stands with the button that closes its popup. Where the two are equal, a second
    // tap on the opener closes it.
    const std::pair<const char*, const char*> popups[] = {
        {"btn_power", "btn_no"},    {"btn_control", "btn_control"}, {"btn_option", "btn_option"},
        {"mode_shop", "btn_x"},     {"mode_ball", "btn_x"},         {"rubybg", "btn_x"},
        {"main_bt_quest", "btn_x"}, {"main_bt_vip", "vip_bt_close"}};
    MenuDriver game;
    for (const auto& [opener, closer] : popups) {
        for (const bool byKey : {false, true}) {
            SCOPED_TRACE(std::string(opener) + (byKey ? ", back key" : ", button"));
            game.tapButton(opener);
            game.wait(0.5f);
            EXPECT_FALSE(game.findButton("mode_classic"));
            byKey ? game.back() : game.tapButton(closer);
            game.wait(0.5f);
            // An assertion, not an expectation: a popup left open would block the opener of every
            // later round.
            ASSERT_TRUE(game.findButton("mode_classic"));
        }
    }
    EXPECT_THAT(game.missing(), IsEmpty());
}

// A launch has handed over rubies and an item while no screen could show them: two boxes, one after the other. The
// second waits while anything else is open over the menu, however soon after the first that was opened.
TEST(RewardBoxes, EachWaitsUntilNothingElseIsOpen) {
    using Way = std::function<void(MenuDriver&)>;
    const auto tapping = [](const char* button) { return [button](MenuDriver& game) { game.tapButton(button); }; };
    const Way back = [](MenuDriver& game) { game.back(); };
    // A name for the trace, a way to open something over the menu, and a way to close it again.
    // For the exit dialog the back key does both.
    const std::tuple<const char*, Way, Way> others[] = {
        {"versus", tapping("mode_multi"),
         [](MenuDriver& game) {
             // The search cannot be cancelled during its first twenty seconds.
             game.wait(20);
             game.tapButton("bt_cancel");
         }},
        {"exit dialog", back, back},
        {"shop", tapping("mode_shop"), tapping("btn_x")},
        {"quests", tapping("main_bt_quest"), back},
        {"options", tapping("btn_option"), tapping("btn_option")},
        {"sign-in", tapping("btn_control"), back},
        {"play-time reward", tapping("playtime_on"), tapping(kClaim)},
    };
    for (const auto& [name, open, close] : others) {
        SCOPED_TRACE(name);
        drive::Options options = MenuDriver::playerAt(3);
        // The first two numbers return as the amounts in the boxes: "X 5" in the first and "X 1"
        // in the second.
        options.player->saved["eSaveKind_RewardUnseen"] = "5,1,0,";
        MenuDriver game(options);
        ASSERT_TRUE(game.find<NoticeLayer>());
        EXPECT_TRUE(game.hasText("X 5"));
        game.tapButton(kClaim);
        // No frame is waited for between the claim and this, so the popup opens before the second
        // box has had its turn. The 1.5 seconds that follow would be enough for a box that did not
        // hold back.
        open(game);
        game.wait(1.5f);
        EXPECT_FALSE(game.find<NoticeLayer>()) << "a box under another popup";

        close(game);
        game.wait(1);
        ASSERT_TRUE(game.find<NoticeLayer>()) << "the second box never came";
        EXPECT_TRUE(game.hasText("X 1"));
        game.tapButton(kClaim);
        EXPECT_FALSE(game.find<NoticeLayer>());
        EXPECT_TRUE(game.findButton("mode_classic"));
    }
}

TEST(ExitDialog, BackKeyAsksBeforeLeaving) {
    MenuDriver game;
    game.back();
    EXPECT_FALSE(game.hasEnded());
    // This button depends on the ad state; the next test, which clears m_bAdsDisabled, finds it.
    EXPECT_FALSE(game.findButton("button_more"));
    game.tapButton("btn_yes");
    EXPECT_TRUE(game.hasEnded());
}

TEST(ExitDialog, FallsBackToTheJavaSidesOtherGames) {
    MenuDriver game;
    bridge().m_bAdsDisabled = false;
    game.back();
    game.tapButton("button_more");
    EXPECT_THAT(game.commands(), Contains(eJni_MoreGames));
    EXPECT_TRUE(game.findButton("mode_classic"));
}

TEST(Sidebars, ButtonsSendTheirCommands) {
    const std::tuple<const char*, const char*, int> buttons[] = {
        {"btn_control", "slide_achieve", eJni_ShowAchievement},
        {"btn_control", "slide_leader", eJni_ShowLeaderBoard},
        {"btn_control", "slide_signin", eJni_SignIn},
        {"btn_option", "slide_review", eJni_StorePage},
        {"btn_option", "slide_help", eJni_Help},
        {"btn_option", "subscriptions", eJni_SubscriptionPage}};
    MenuDriver game;
    for (const auto& [sidebar, button, command] : buttons) {
        // An empty answer lets the test see the command alone, without any reply changing the
        // screen.
        game.answerCommand(command, [](int, int) {});
        game.tapButton(sidebar);
        // Opening the sidebar may leave records of its own, and ElementsAre below accepts nothing
        // but the button's command.
        game.clearRecords();
        game.tapButton(button);
        EXPECT_THAT(game.commands(), ElementsAre(command));
        game.back();
        game.wait(0.2f);
    }
}

TEST(Sidebars, SignInButtonFollowsTheSignIn) {
    MenuDriver game;
    game.tapButton("btn_control");
    // The sidebar stays open while the flag changes, so the button has to follow it without being
    // built anew.
    for (const bool signedIn : {true, false}) {
        bridge().m_bSignedIn = signedIn;
        game.wait(0.2f);
        EXPECT_NE(game.findButton("slide_signin").has_value(), signedIn);
    }
}

TEST(Sidebars, SoundChoiceIsKeptAndOnlySwitchingOnClicks) {
    MenuDriver game;
    game.tapButton("btn_option");
    game.clearRecords();
    // The button shows the present state and a tap reverses it: this one switches the sound off
    // and must be silent. After the restart "slide_soundoff" is there to be tapped, which proves
    // that the choice was kept.
    game.tapButton("slide_soundon");
    EXPECT_THAT(game.sounds(), IsEmpty());

    game.restart();
    game.skipIntro();
    game.tapButton("btn_option");
    game.tapButton("slide_soundoff");
    EXPECT_THAT(game.sounds(), ElementsAre("sound/05.wav"));
}

TEST(Sidebars, CloudSaveWaitsOnlyForAnUploadThatWasSent) {
    // The step, the clock skew, and whether the upload goes out. Only a ready step with a known
    // skew sends it. The other two cases must show a toast and leave the input unlocked, since no
    // answer will come to unlock it.
    const std::tuple<_gpgProcessStep, int, bool> cases[] = {
        {eGpgStep_Ready, 0, true}, {eGpgStep_Failed, 0, false}, {eGpgStep_Ready, kUnknownTimeSkew, false}};
    for (const auto& [step, skew, sent] : cases) {
        MenuDriver game;
        // Left unanswered, so that the loading layer and the input lock are still there to be
        // checked.
        game.answerCommand(eJni_CloudSave, [](int, int) {});
        bridge().m_bSignedIn = true;
        control().setGPGstep(step);
        control().m_nTimeSkew = skew;
        game.tapButton("btn_option");
        game.tapButton("save.webp");
        EXPECT_EQ(control().isLoadingLayer(), sent);
        EXPECT_EQ(control().m_bInputLock, sent);
        EXPECT_THAT(game.toasts(), SizeIs(sent ? 0 : 1));
    }
}

TEST(Help, PagesThroughEveryCaptionAndStopsAtBothEnds) {
    MenuDriver game;
    game.menu()->addChild(helpLayer::createWithHelpLayer(), 100);
    EXPECT_FALSE(game.findButton("arrow_l"));

    // Gathers the texts of all seven pages, as the 13 captions are spread over them. Page numbers
    // land here too, which does no harm because only the presence of each caption is checked.
    std::set<std::string> seen;
    for (int page = 1; page <= 7; ++page) {
        if (page > 1)
            game.tapButton("arrow_r");
        EXPECT_TRUE(game.hasText(std::to_string(page) + " / 7"));
        for (const std::string& text : game.texts())
            seen.insert(text);
    }
    for (int caption = 1; caption <= 13; ++caption)
        EXPECT_THAT(seen, Contains(helpLayer::getHelpWord(caption)));
    EXPECT_FALSE(game.findButton("arrow_r"));
    game.tapButton("arrow_l");
    EXPECT_TRUE(game.hasText("6 / 7"));

    game.tapButton("btn_x");
    EXPECT_EQ(game.find<helpLayer>(), nullptr);
    EXPECT_THAT(game.missing(), IsEmpty());
}

TEST(ReviewPrompt, MovesTheCounterOnWhateverTheAnswer) {
    // The counter before, whether the player rates, and the counter after. Declining moves 49 to
    // 50 but 79 to 82, while rating takes 49 straight to 82.
    const std::tuple<int, bool, int> cases[] = {{49, false, 50}, {49, true, 82}, {79, false, 82}};
    for (const auto& [before, rates, after] : cases) {
        MenuDriver game;
        control().m_nReviewCount = before;
        game.menu()->addChild(ReviewLayer::create(), 100);
        game.tapButton(rates ? "btn_yes" : "btn_x");
        EXPECT_EQ(game.find<ReviewLayer>(), nullptr);
        // Times(0) turns the same check into a demand that the store page was not asked for.
        EXPECT_THAT(game.commands(), Contains(eJni_StorePage).Times(rates ? 1 : 0));
        game.restart();
        EXPECT_EQ(control().m_nReviewCount, after);
    }
}

} // namespace
