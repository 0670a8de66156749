/*
 * Checks the hourly ruby gift of the main menu and the file that remembers when it was last taken.
 * A claim is two taps, one to open the panel and one to collect, and pays 30. The file tests
 * prepare the data folder first, then claim and read back what was stored.
 */
#include "MenuTest.h"

#include "core/SaveFiles.h"
#include "engine/Files.h"
#include "menus/MainMenuScene.h"

namespace {

class TimeReward : public MenuTest {
protected:
    static constexpr const char* kPanelButton = "playtime_on";

    bool isOffered() const { return game.findButton(kPanelButton).has_value(); }

    void claim() {
        game.tapButton(kPanelButton);
        game.tapButton("playtime_rewards_bt");
    }
};

TEST_F(TimeReward, PaysOnceAnHourAcrossRestarts) {
    claim();
    EXPECT_FALSE(isOffered());
    EXPECT_EQ(game.timesSent(eJni_Interstitial), 1);

    // One minute short of the hour, so nothing is offered; the next 60 seconds complete the 3600.
    restartAfter(kHour - 60);
    EXPECT_EQ(control().m_nRuby, kRubies + 30);
    EXPECT_FALSE(isOffered());
    restartAfter(60);
    claim();
    EXPECT_EQ(control().m_nRuby, kRubies + 60);
    EXPECT_EQ(game.missing(), std::vector<std::string>{});
}

TEST_F(TimeReward, TheBackKeyClaimsItOnce) {
    game.tapButton(kPanelButton);
    game.back();
    EXPECT_FALSE(game.hasImage("playtime_rewards_popup"));
    // The first back key closed the popup and claimed the 30, so this one must not pay again.
    game.back();
    EXPECT_EQ(control().m_nRuby, kRubies + 30);
}

TEST_F(TimeReward, NeedsATrustedClock) {
    // A skew of 299 still counts and 300 does not. A new menu scene is shown for each value, as
    // the clock state changes under a menu that is already built.
    for (const auto& [skew, offered] : {std::pair{299, true}, {300, false}, {kUnknownTimeSkew, false}}) {
        control().m_nTimeSkew = skew;
        game.show(MainMenuScene::scene(eTab_Stage));
        game.wait(1);
        EXPECT_EQ(isOffered(), offered) << skew;
    }
}

TEST_F(TimeReward, KeepsTheOtherKeysOfItsFile) {
    const std::string path = game.dataPath(save::kEtcFile);
    ASSERT_TRUE(save::updateDictionary(path, {{"other", "kept"}}));
    claim();
    const engine::Dictionary stored = engine::plist::read(path).value();
    EXPECT_EQ(stored.at("other"), "kept");
    EXPECT_EQ(stored.at("eSaveKind_RewardTime"), std::to_string(control().m_nRewardTime));
}

TEST_F(TimeReward, SetsAnUnreadableFileAsideInsteadOfOverwritingIt) {
    const std::string path = game.dataPath(save::kEtcFile);
    // Cut off in the middle of a tag, so it cannot be parsed. The claim must move these bytes to a
    // .damaged file and start a new one.
    const std::string torn = "<plist><dict><key>eSaveKind_SaveDay</key><str";
    ASSERT_TRUE(engine::files::write(path, torn));
    claim();
    EXPECT_EQ(engine::files::read(path + ".damaged"), torn);
    EXPECT_TRUE(engine::plist::read(path).value().contains("eSaveKind_RewardTime"));
}

TEST_F(TimeReward, ALongAccountIdNamesAFileOfItsOwnInsideTheDataFolder) {
    // The slashes become underscores, so the id stays one file name and cannot lead out of the
    // folder.
    control().m_strAccountId = "g12345678/../90";
    claim();
    EXPECT_TRUE(engine::files::exists(game.dataPath("etcGameDatag12345678_.._90.txt")));
}

} // namespace
