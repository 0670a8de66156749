/*
 * Checks what the desktop build answers when the game asks the platform for something: language
 * and country, a purchase, a toast, a link or a key press. The locale test builds desktop::Game
 * itself, because the locale has to be set before the game starts; the others go through a Driver
 * and read what it recorded.
 */
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "desktop/Game.h"
#include "drive/Driver.h"
#include "engine/Director.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

TEST(Answers, TheLocaleGivesLanguageAndCountry) {
    // Chinese is split by country, so HK gives the traditional script and SG the simplified one. A
    // suffix such as @euro is ignored. A language the game lacks becomes English but keeps its
    // country, and a locale without a country gives "zz".
    const std::tuple<const char*, int, const char*> kLocales[] = {
        {"pt_BR.UTF-8", eLanguage_Portuguese, "br"},  {"zh_HK.UTF-8", eLanguage_TraditionalChinese, "hk"},
        {"zh_SG", eLanguage_SimplifiedChinese, "sg"}, {"de_AT@euro", eLanguage_German, "at"},
        {"fi_FI.UTF-8", eLanguage_English, "fi"},     {"C", eLanguage_English, "zz"},
    };
    for (const auto& [name, language, country] : kLocales) {
        // LC_ALL outranks the other locale variables, so the settings of the machine running the
        // test do not matter.
        setenv("LC_ALL", name, 1);
        const support::TempFolder data;
        desktop::Game game({.dataFolder = data.path()}, {});
        game.launch({720, 1280});
        EXPECT_EQ(bridge().m_nLanguage, language) << name;
        EXPECT_EQ(bridge().m_pMyInfo->m_pNation, country) << name;
    }
    unsetenv("LC_ALL");
}

TEST(Answers, WithNoSetUpTheIntroTakesOneTickAndTheClockIsTrusted) {
    drive::Driver game({.player = drive::Player{.stagesCleared = 7, .rubies = 1234}});
    game.wait(1.1f);

    EXPECT_EQ(control().m_nGameKind, eGameKind_MainMenu);
    // Seven cleared stages make the eighth the one to play.
    EXPECT_EQ(control().getNowPlayStage(eTab_Stage), 8);
    EXPECT_EQ(control().m_nRuby, 1234);
    EXPECT_TRUE(control().isClockTrusted());
    EXPECT_TRUE(bridge().m_bAdsDisabled);
    EXPECT_THAT(game.toasts(), IsEmpty());
}

TEST(Answers, WhatTheDesktopLacksGetsAToastAndGrantsNothing) {
    drive::Driver game({.player = drive::Player{.rubies = 50}});
    game.skipIntro();
    for (const int command : {eJni_Purchase, eJni_RewardAd, eJni_Share, eJni_StorePage, eJni_MoreGames, eJni_SignIn,
                              eJni_ShowLeaderBoard, eJni_ShowAchievement, eJni_SubscriptionPage}) {
        game.clearRecords();
        bridge().JniMessage(command);
        game.wait(0.5f);
        // Records are cleared for each command, so this demands one toast apiece. The rubies and
        // the sign-in state are checked after the loop, since a purchase or a rewarded ad must not
        // have paid out.
        EXPECT_THAT(game.toasts(), ElementsAre(HasSubstr(" not "))) << command;
    }
    EXPECT_EQ(control().m_nRuby, 50);
    EXPECT_FALSE(bridge().m_bSignedIn);
}

TEST(Answers, AToastShowsAndPassesEvenWhileTheGameIsPaused) {
    drive::Driver game;
    engine::Director::getInstance()->pause();
    // Taken after the pause, when the scene stands still, so a difference in later pictures can
    // come from the toast alone. After four seconds the pixels must match again.
    const engine::Image plain = game.picture();

    bridge().setToastMsg("Hello");
    game.wait(1);
    EXPECT_FALSE(game.picture().pixels == plain.pixels);
    game.wait(3);
    EXPECT_TRUE(game.picture().pixels == plain.pixels);
}

TEST(Answers, OnlyHttpsLinksAreOpened) {
    drive::Driver game({.settings = {.policyHost = "policy.test"}});
    for (const std::string url : {"file:///etc/passwd", "--help", "https://policy.test/terms"})
        java::call({"com/vantiro/util/AgreeManager", "agm_openUrl", "(Ljava/lang/String;)V", {url}});
    EXPECT_THAT(game.openedLinks(), ElementsAre("https://policy.test/terms"));
}

TEST(Answers, DigitKeysReachTheGameOnlyUnderTheDebugSetting) {
    for (const bool debugKeys : {false, true}) {
        // Declared before the Driver and so destroyed after it, which keeps the listener's
        // reference valid for as long as the scene exists.
        std::vector<engine::Key> heard;
        drive::Driver game({.settings = {.debugKeys = debugKeys}});
        game.scene()->addKeyListener([&](engine::Key key) { heard.push_back(key); });
        game.key(engine::Key::Digit3);
        EXPECT_EQ(heard.size(), debugKeys ? 1 : 0);
    }
}

} // namespace
