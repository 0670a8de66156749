/*
 * Plays cloud sync through from sign-in to restart, with the fixture in the role of the snapshot
 * service. The game's commands are answered by fetchDate(), upload() and download(), which copy
 * files between the device and m_cloud and then post a result under 'r'. m_cloud outlives a single
 * device, so a test can install a second one or restart under another account and see what
 * arrives. The answers run while the game is stepping, so m_strAccount, m_cloud and
 * m_downloadResult must be set before signIn().
 */
#include "CoreTest.h"

#include "core/IntroScene.h"
#include "game/KorvaneGame.h"

#include <filesystem>

namespace {

// Plays the Java side's snapshot service.
class Sync : public Test {
protected:
    using Snapshots = std::map<int, std::string>; // by _savedGameKind

    // A new device, at the intro.
    Driver& install(std::optional<Player> player = Player{}) {
        m_game.reset();
        // Player ids are made from the clock, so an hour between devices gives the new one a
        // different id.
        m_nNow += 3600;
        m_game.emplace(drive::Options{.player = std::move(player), .now = m_nNow});
        m_game->answerCommand(eJni_PlayIdDone, [this](int, int) { fetchDate(); });
        m_game->answerCommand(eJni_CloudSave, [this](int, int) { upload(); });
        m_game->answerCommand(eJni_CloudLoad, [this](int, int) { download(); });
        return *m_game;
    }

    void signIn(const std::string& account) {
        // Set before the messages are posted, because the answers that run during the wait look up
        // the cloud by this name.
        m_strAccount = account;
        m_game->postBytes('p', 1);
        natives::donePlayId(account);
        m_game->wait(0.7f);
    }

    void restartAs(const std::string& account) {
        // A restart keeps the files on the device, so several accounts can share one data folder.
        // install() begins with a new one.
        m_game->restart();
        signIn(account);
    }

    // Saving the stage also uploads.
    void makeProgress() {
        // Lets time pass, so that this progress is later than whatever sign-in uploaded.
        m_game->moveClock(5);
        control().addRuby(1000);
        // Taking the reward first moves the quest from its first level, 10 and 10, to the next, 20
        // and 30. The progress of 4 is then counted there, which is what expectProgress() looks
        // for.
        control().getQuestRewardInfo(eQuestTab_Main, eMainQuest_ClearStage);
        control().setQuestClear(eQuestTab_Main, eMainQuest_ClearStage, 4);
        control().saveStageClearInfo(1, 3, eTab_Stage);
        m_game->wait(0.2f);
    }

    static void expectProgress(bool made) {
        EXPECT_EQ(control().m_nRuby, made ? 1300 : 300);
        EXPECT_EQ(control().getTotalStar(eTab_Stage), made ? 3 : 0);
        EXPECT_THAT(control().m_arrMainQuest[eMainQuest_ClearStage],
                    made ? FieldsAre(4, 20, 30) : FieldsAre(0, 10, 10));
    }

    // Account name first, then the slot. Indexing an unknown account adds an empty entry, so an
    // account without a snapshot is recognised by empty().
    std::map<std::string, Snapshots> m_cloud;
    // What a download answers; nothing leaves it outstanding.
    std::optional<_cloudResult> m_downloadResult = eCloudResult_Downloaded;
    std::string m_strAccount;
    std::int64_t m_nNow = drive::kDefaultNow;
    std::optional<Driver> m_game;

private:
    // The game announces the path of each slot, and again when the paths change, so the last
    // matching call wins. A slot that was not announced gives an empty path.
    std::string pathOf(int slot) const {
        std::string path;
        for (const java::Call& call : m_game->javaCalls("doSaveGame_SaveInfo"))
            if (std::get<int>(call.arguments[0]) == slot)
                path = std::get<std::string>(call.arguments[2]);
        return path;
    }

    void fetchDate() {
        if (m_cloud[m_strAccount].empty()) {
            m_game->postInt('r', eCloudResult_NoSnapshot, eSavedGame_GameInfo);
            m_game->postInt('r', eCloudResult_NoSnapshot, eSavedGame_CloudDate);
        } else {
            // The file must be in place before the result is posted, since the game reads the date
            // when it hears that it was fetched.
            support::writeFile(pathOf(eSavedGame_CloudDate), m_cloud[m_strAccount][eSavedGame_CloudDate]);
            m_game->postInt('r', eCloudResult_DateFetched);
        }
    }

    void upload() {
        // Slots without a file are skipped, and so are those with an empty path, for which
        // exists() is false. What the cloud held for them before stays.
        for (int slot = 0; slot <= eSavedGame_CloudDate; ++slot)
            if (std::filesystem::exists(pathOf(slot)))
                m_cloud[m_strAccount][slot] = support::readFile(pathOf(slot));
        m_game->postInt('r', eCloudResult_Uploaded);
    }

    void download() {
        // An empty cloud is reported as having no snapshot, and the general result still follows
        // below. Without a result nothing is posted, and a test can deliver the answer later by
        // hand.
        if (m_downloadResult == eCloudResult_Downloaded && m_cloud[m_strAccount].empty())
            m_game->postInt('r', eCloudResult_NoSnapshot, eSavedGame_GameInfo);
        if (m_downloadResult == eCloudResult_Downloaded)
            for (const auto& [slot, contents] : m_cloud[m_strAccount])
                support::writeFile(pathOf(slot), contents);
        if (m_downloadResult)
            m_game->postInt('r', *m_downloadResult);
    }

    void TearDown() override {
        // Empty if a test did not install a device. The game may already have quit in the test, so
        // this can be the second call.
        if (m_game)
            m_game->quit();
    }
};

} // namespace

TEST_F(Sync, ProgressAndThePlayerIdReachASecondDevice) {
    install(std::nullopt);
    signIn("X");
    EXPECT_EQ(control().getGPGstep(), eGpgStep_Ready);
    EXPECT_THAT(m_cloud["X"][eSavedGame_CloudDate], StartsWith("2,"));
    makeProgress();
    const std::string userId = control().m_pUserID;
    m_game->quit();

    Driver& second = install();
    // The second device must start with an id of its own, or finding the first one after sign-in
    // would prove nothing.
    ASSERT_NE(control().m_pUserID, userId);
    signIn("X");
    expectProgress(true);
    EXPECT_EQ(control().m_pUserID, userId);
    EXPECT_EQ(stored(second, "etcGameDataX.txt")["eSaveKind_UUID"], userId);
    EXPECT_THAT(control().m_pGotBallArray, ElementsAre(14));
}

TEST_F(Sync, SwitchingBackAndForthLosesAndMixesNothing) {
    // The download for a switched account succeeds, fails in transfer or fails in the service. In
    // all three cases X's progress has to come back and none of it may show up under Y.
    for (const _cloudResult result :
         {eCloudResult_Downloaded, eCloudResult_TransferFailed, eCloudResult_ServiceFailed}) {
        SCOPED_TRACE(result);
        m_cloud.clear();
        m_downloadResult = result;
        install();
        signIn("X");
        makeProgress();

        restartAs("Y");
        expectProgress(false);
        // Y has no snapshot at first. It gets one after a completed sync; after a failed one
        // nothing is uploaded, so a snapshot that could not be fetched is not overwritten.
        EXPECT_EQ(m_cloud["Y"].empty(), result != eCloudResult_Downloaded);
        control().setQuestClear(eQuestTab_Main, eMainQuest_UseItem, 1);
        control().saveStageClearInfo(1, 1, eTab_Stage);
        EXPECT_EQ(support::readFile(m_game->dataPath("mapcleardata_1Y.txt")), "10");
        // X's quest level was raised before the switch. Three zeroes here show that it did not
        // leak into Y's file.
        EXPECT_EQ(stored(*m_game, "savedGameDataY.txt")["eSaveKind_MainQuestInfo[0]"], "0,0,0,");

        restartAs("X");
        expectProgress(true);
        m_game->quit();
    }
}

TEST_F(Sync, ASwitchTakesOverTheAccountsOwnDate) {
    install();
    signIn("X");
    // The cloud holds just a date for Y: format 2, then the time 1234. The client date must become
    // that value and not keep the one from X.
    m_cloud["Y"] = {{eSavedGame_CloudDate, "2,1234"}};
    restartAs("Y");
    EXPECT_EQ(control().m_nClientDate, 1234);
}

TEST_F(Sync, UploadsNeedAFinishedSyncAndATrustedClock) {
    Driver& game = install();
    EXPECT_FALSE(control().cloudSavedGame(false));
    EXPECT_THAT(game.commands(), Not(Contains(eJni_CloudSave)));
    signIn("X");

    // A skew of 300 is the first value that is not accepted; 299 below passes. The refused upload
    // still returns true.
    control().m_nTimeSkew = 300;
    EXPECT_TRUE(control().cloudSavedGame(false));
    // The loading layer locks the input. The call with true has to release it and show the toast,
    // while the silent call before it shows none.
    control().viewLodingLayer(true);
    control().cloudSavedGame(true);
    EXPECT_THAT(game.toasts(), ElementsAre(HasSubstr("network")));
    EXPECT_FALSE(control().m_bInputLock);
    // This one upload is the one made at sign-in.
    EXPECT_THAT(game.valuesSent(eJni_CloudSave), SizeIs(1));

    control().m_nTimeSkew = 299;
    control().cloudSavedGame(false);
    EXPECT_THAT(game.valuesSent(eJni_CloudSave), SizeIs(1)) << "nothing new since the upload";
    control().addRuby(1);
    control().cloudSavedGame(false);
    // The second call finds nothing changed since the first, so one added ruby leads to one
    // upload.
    control().cloudSavedGame(false);
    EXPECT_THAT(game.valuesSent(eJni_CloudSave), SizeIs(2));
}

TEST_F(Sync, AFirstUploadWaitsForALateTimeServer) {
    Driver& game = install();
    game.step(2);
    // Stands for a time server that has not answered yet. Sign-in completes, but the upload is
    // held back until checkTimeServer() gets its answer two steps later.
    control().m_nTimeSkew = kUnknownTimeSkew;
    signIn("X");
    EXPECT_THAT(m_cloud["X"], IsEmpty());

    control().checkTimeServer();
    game.step(2);
    EXPECT_THAT(m_cloud["X"], Not(IsEmpty()));
}

TEST_F(Sync, ASlowDownloadHoldsTheIntroButNeverTheInput) {
    m_cloud["X"] = {{eSavedGame_CloudDate, "2,99"}};
    m_downloadResult = std::nullopt;
    Driver& game = install();
    signIn("X");
    // Together with the 0.7 seconds in signIn() this is 14.7 seconds, just before the intro gives
    // up waiting. One second later the main menu is up and the input free, and by 18.7 seconds the
    // sync counts as failed and says so.
    game.wait(14);
    EXPECT_TRUE(game.hasImage("game_img_loading"));
    EXPECT_TRUE(control().m_bInputLock);

    game.wait(1);
    EXPECT_EQ(control().m_nGameKind, eGameKind_MainMenu);
    EXPECT_FALSE(control().m_bInputLock);

    game.wait(3);
    EXPECT_EQ(control().getGPGstep(), eGpgStep_Failed);
    EXPECT_THAT(game.toasts(), ElementsAre(control().getLocalizingName15(eNationWord_TimeCheckFail)));
}

TEST_F(Sync, ALateDownloadCancelsTheTimeOutAndAsksForARestart) {
    m_cloud["X"] = {{eSavedGame_CloudDate, "2,99"}};
    m_downloadResult = std::nullopt;
    // A device without a saved player goes from the intro straight into a game instead of the main
    // menu, so the late answer arrives during play.
    Driver& game = install(std::nullopt);
    signIn("X");
    game.wait(15);
    ASSERT_TRUE(KorvaneGame::isInstance());

    game.postInt('r', eCloudResult_Downloaded);
    // Long enough for the failure seen in the slow download case to have appeared. Its absence
    // shows that the answer stopped the timer.
    game.wait(5);
    EXPECT_EQ(control().getGPGstep(), eGpgStep_Ready);
    EXPECT_THAT(game.toasts(), IsEmpty());
    EXPECT_TRUE(game.hasText("loaded from the cloud"));
    EXPECT_TRUE(control().isLoadingLayer() && control().m_bInputLock);

    game.tapButton("btn_yes");
    EXPECT_TRUE(game.find<IntroScene>());
    EXPECT_FALSE(KorvaneGame::isInstance() || control().m_bInputLock);
}

TEST_F(Sync, ANewerSaveFormatBlocksTheGameUntilItIsUpdated) {
    // The number before the comma is the save format. The game writes 2, so a 3 comes from a newer
    // one that it cannot read.
    m_cloud["X"] = {{eSavedGame_CloudDate, "3,99"}};
    Driver& game = install();
    signIn("X");
    // Well past the time at which the intro would otherwise go on without the cloud, so the block
    // does not simply run out.
    game.wait(30);
    EXPECT_TRUE(game.find<IntroScene>());
    EXPECT_TRUE(game.hasText("You must update"));
    EXPECT_FALSE(control().isLoadingLayer());

    game.clearRecords();
    game.tapButton("btn_yes");
    EXPECT_THAT(game.commands(), ElementsAre(eJni_UpdateQuit, eJni_StorePage));
    EXPECT_TRUE(game.hasEnded());
}
