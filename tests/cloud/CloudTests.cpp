/*
 * Plays the whole game against a shared cloud folder and checks what arrives there and on the next
 * computer. A computer is a data folder under one temporary root; launching closes the running
 * game, moves the clock and starts the next, so a typical test plays, makes progress, plays
 * elsewhere and compares. The state compared is global, reached through control() and bridge(), so
 * it belongs to the game launched last. Faults come from three places: the rename and listing
 * functions defined here in place of the C library's, a limit on file sizes, and files planted in
 * the folders.
 */
#include "Faults.h"
#include "Progress.h"
#include "core/IntroScene.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "drive/Driver.h"
#include "drive/TurnGame.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>

// The renames that swap or keep a name free pass here too, and folder listings, which can fail as a dropped share's do.
namespace {
// The listing that fails with EIO, counted from 1 since it was set; 0 for none.
int g_nFailingListing = 0;
// Goes up by one for each entry read, not for each folder, and only while a failing listing is
// set. Setting one does not reset it, so a test must zero this first.
int g_nListings = 0;
} // namespace

extern "C" {
// The program's own definition is found before the C library's. The real rename is made as a raw
// system call, because calling renameat2 by name here would only call this function again.
int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept {
    // Asked before anything is renamed, so a fault that only returns an error leaves both names as
    // they were. Its answer becomes the errno that the caller sees.
    if (const int fault = cloudtest::renameFault(to)) {
        errno = fault;
        return -1;
    }
    return static_cast<int>(syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

// Called from the standard library, so it must be seen from outside the program.
__attribute__((visibility("default"))) dirent* readdir(DIR* folder) {
    // RTLD_NEXT finds the definition after this one, which is the C library's. Being static, it is
    // looked up once.
    static const auto real = reinterpret_cast<dirent* (*)(DIR*)>(dlsym(RTLD_NEXT, "readdir"));
    if (g_nFailingListing > 0 && ++g_nListings == g_nFailingListing) {
        errno = EIO;
        return nullptr;
    }
    return real(folder);
}

// The twin for callers built with 64-bit file offsets. Both share one count, so it does not matter
// which of them the standard library uses.
__attribute__((visibility("default"))) dirent64* readdir64(DIR* folder) {
    static const auto real = reinterpret_cast<dirent64* (*)(DIR*)>(dlsym(RTLD_NEXT, "readdir64"));
    if (g_nFailingListing > 0 && ++g_nListings == g_nFailingListing) {
        errno = EIO;
        return nullptr;
    }
    return real(folder);
}
}

using namespace testing;
using cloudtest::makeProgress;
using drive::Driver;
namespace fs = std::filesystem;

namespace {

constexpr int kStartRubies = 300;

// While it lives, writing past so many bytes of a file fails, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored, the write fails with EFBIG instead, and the game can react to it.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_before);
        // Only the soft limit is lowered. A process without privileges could not raise the hard
        // one again, and the destructor has to put the old limit back.
        const rlimit limit{bytes, m_before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_before); }

private:
    rlimit m_before{};
};

// While it lives, renames in the program first ask `fault`.
class RenameFault {
public:
    // The fault gets the target name and returns an errno, or 0 to let the rename go on. There is
    // a single global slot, so two of these must not overlap: the second would replace the first,
    // and the end of either would clear it.
    explicit RenameFault(std::function<int(std::string_view to)> fault) {
        cloudtest::g_fnRenameFault = std::move(fault);
    }
    RenameFault(const RenameFault&) = delete;
    RenameFault& operator=(const RenameFault&) = delete;
    ~RenameFault() { cloudtest::g_fnRenameFault = nullptr; }
};

// Computers that share a cloud folder. Each is a data folder, and one plays at a time.
class Cloud : public Test {
protected:
    // Closes the game that runs, and starts another some time later.
    Driver& launch(const std::string& computer, const std::string& account, std::int64_t secondsLater = 3600) {
        // The old game goes first, because two cannot run in one process. Its closing also
        // uploads, so the next game finds that save in the folder.
        m_game.reset();
        // The clock carries on from launch to launch, whichever computer plays, and a negative
        // step turns it back.
        m_nNow += secondsLater;
        drive::Options options{.now = m_nNow};
        options.settings.dataFolder = m_root.path(computer);
        options.settings.cloudFolder = cloud();
        options.settings.account = account;
        // Only a folder that does not exist yet gets a prepared player; later launches read what
        // the computer saved. A test that creates the folder beforehand therefore gets a new
        // install.
        if (!fs::exists(options.settings.dataFolder))
            options.player = drive::Player{};
        return m_game.emplace(options);
    }

    // Returns past the intro, when the sync of the launch is over. Tests that act during that sync
    // call launch instead.
    Driver& play(const std::string& computer, const std::string& account, std::int64_t secondsLater = 3600) {
        launch(computer, account, secondsLater).skipIntro();
        return *m_game;
    }

    // The counterpart of makeProgress. For 2 it wants 300 + 2000 = 2300 rubies, a 2 in the first
    // field of the quest, 2 bonus points and 2 stars on each tab, so progress that is lost, mixed
    // or counted twice all shows.
    static void expectProgress(int amount) {
        EXPECT_EQ(control().m_nRuby, kStartRubies + 1000 * amount);
        EXPECT_THAT(control().m_arrMainQuest[eMainQuest_ClearStage], FieldsAre(amount, _, _));
        EXPECT_EQ(control().m_nBonusPoint, amount);
        EXPECT_EQ(control().getTotalStar(eTab_Stage), amount);
        EXPECT_EQ(control().getTotalStar(eTab_Nonstop), amount);
    }

    void pressSaveToCloud() {
        m_game->tapButton("btn_option");
        m_game->tapButton("gpg_img");
    }

    // A failed sync may cost the upload but not the game, so the player's input must be free again
    // as well.
    void expectFailureReported() {
        EXPECT_THAT(m_game->toasts(), Contains(HasSubstr("cloud folder could not be used")));
        EXPECT_FALSE(control().m_bCloudBusy || control().m_bInputLock);
    }

    std::string cloud(const std::string& file = {}) const { return m_root.path("cloud/" + file); }

    // Declared before m_game and so destroyed after it: the closing game still writes to its
    // folders.
    support::TempFolder m_root;
    std::int64_t m_nNow = drive::kDefaultNow;
    std::optional<Driver> m_game;
};

TEST_F(Cloud, AFirstTimeAccountIsSyncedAndUploadedBeforeTheIntroEnds) {
    Driver& game = launch("a", "x");
    game.wait(0.9f);
    EXPECT_TRUE(bridge().m_bSignedIn);
    EXPECT_EQ(control().getGPGstep(), eGpgStep_Ready);
    EXPECT_FALSE(control().m_bCloudBusy);
    // The date entry joins a leading number and the time of the save, here the clock of the
    // launch. The progress entry must equal the local file byte for byte.
    EXPECT_THAT(engine::plist::read(cloud("x.plist")).value(),
                AllOf(Contains(Pair("50405147v2", fmt::format("2,{}", m_nNow))),
                      Contains(Pair("SavedGame_GameInfov2", support::readFile(game.dataPath("savedGameDatax.txt"))))));
    EXPECT_THAT(game.toasts(), IsEmpty());
}

TEST_F(Cloud, ProgressTravelsThereAndBack) {
    play("a", "x");
    makeProgress(2);
    const std::string userId = control().m_pUserID;

    play("b", "x");
    expectProgress(2);
    // The user ID is part of the save, so the second computer takes it over instead of keeping one
    // of its own.
    EXPECT_EQ(control().m_pUserID, userId);
    control().addRuby(7);

    play("a", "x");
    // 300 to start with, 2000 from makeProgress(2) and 7 from the other computer, which nothing
    // but its closing has uploaded.
    EXPECT_EQ(control().m_nRuby, 2307);
    EXPECT_THAT(m_game->toasts(), IsEmpty());
}

TEST_F(Cloud, AStageWonOnANewInstallOpensTheNextOnAnother) {
    // With the folders already there, launch prepares no player, and both computers start as new
    // installs.
    for (const char* computer : {"a", "b"})
        fs::create_directory(m_root.path(computer));
    Driver& first = play("a", "x");
    ASSERT_TRUE(drive::awaitTurn(first));
    ASSERT_TRUE(drive::playToTheEnd(first));
    ASSERT_TRUE(first.waitUntil([] { return control().getTotalStar(eTab_Stage) > 0; }));

    play("b", "x");
    EXPECT_EQ(control().m_nGameKind, eGameKind_MainMenu);
    EXPECT_EQ(control().getNowPlayStage(eTab_Stage), 2);
}

TEST_F(Cloud, ClosingUploadsEvenRightAfterAnotherUpload) {
    play("a", "x");
    makeProgress(1);
    // Makes sure of the premise: the upload that makeProgress set off is still under way. The 7
    // rubies come after it, so only the closing can carry them, giving 300 + 1000 + 7 = 1307.
    ASSERT_TRUE(control().m_bCloudBusy);
    control().addRuby(7);

    play("b", "x");
    EXPECT_EQ(control().m_nRuby, 1307);
}

TEST_F(Cloud, ClosingUploadsFromAGameThatTheBackgroundHasPaused) {
    Driver& game = play("a", "x");
    drive::startGame(game, eGameKind_Classic);
    game.background();
    game.foreground();
    // Lets the uploads of the trip to the background finish, so that the rubies added next are
    // left to the closing.
    game.wait(5);
    control().addRuby(7);

    play("b", "x");
    EXPECT_EQ(control().m_nRuby, kStartRubies + 7);
}

TEST_F(Cloud, AClockThatIsHoursBehindLosesNothing) {
    play("a", "x");
    // If the first launch is at T, this one is at T - 7200, and its save is dated earlier although
    // it was made later. The last launch is at T + 100. Choosing between saves by date alone would
    // lose the progress.
    play("b", "x", -7200);
    makeProgress(1);
    play("a", "x", 7300);
    expectProgress(1);
}

TEST_F(Cloud, AWindowLeftOpenKeepsACopyOfWhatAnotherComputerSavedMeanwhile) {
    play("a", "x");
    play("b", "x");
    makeProgress(2);
    m_game->background();
    const std::string played = support::readFile(cloud("x.plist"));
    // Worked out while the second computer still runs, because the name of the copy ends in the
    // date of that computer's save.
    const std::string copy = cloud(fmt::format("x.plist.replaced-{}", control().m_nClientDate));

    // Only one game runs in a process, so the other's save is held back until this one has signed in.
    m_game.reset();
    // With the file away, the first computer signs in without having seen the other's save.
    // Putting it back afterwards makes it look like one that arrived while the window was open.
    fs::remove(cloud("x.plist"));
    play("a", "x");
    support::writeFile(cloud("x.plist"), played);
    control().addRuby(1);
    m_game.reset();
    ASSERT_THAT(support::filesIn(cloud()), SizeIs(2));

    // Takes the copy for the account's file again, which shows that it is a whole save that a game
    // can load.
    fs::rename(copy, cloud("x.plist"));
    play("b", "x");
    expectProgress(2);
}

TEST_F(Cloud, SwitchingAccountsLosesAndMixesNothing) {
    play("a", "x");
    makeProgress(3);
    play("a", "y");
    // The new account starts from nothing, although the same computer has just closed with the
    // other's progress.
    expectProgress(0);
    EXPECT_TRUE(fs::exists(cloud("y.plist")));
    makeProgress(1);
    play("a", "x");
    expectProgress(3);

    play("b", "y");
    expectProgress(1);
    control().addRuby(7);
    play("b", "x");
    expectProgress(3);
    play("a", "y");
    // This computer still holds 1300 for the account from its own last turn and must take the 1307
    // that the other one uploaded since.
    EXPECT_EQ(control().m_nRuby, 1307);
}

TEST_F(Cloud, SwitchingBackKeepsProgressThatWasNeverUploaded) {
    play("a", "x");
    // In the failed state the game uploads nothing, so the progress made next exists only in this
    // computer's folder.
    control().setGPGstep(eGpgStep_Failed);
    makeProgress(2);
    play("a", "y");
    play("a", "x");
    expectProgress(2);
    // This computer knows only the cloud folder, so finding the progress here proves that the
    // return to the first account uploaded it.
    play("b", "x");
    expectProgress(2);
}

TEST_F(Cloud, ASwitchWhoseDownloadFailsPlaysOnWithTheNewAccountsOwnFiles) {
    play("a", "x");
    makeProgress(3);
    support::writeFile(cloud("y.plist"), "damaged");
    play("a", "y");
    expectFailureReported();
    // Not 3: a failed download must not leave the previous account's files in use under the new
    // name.
    expectProgress(0);
    makeProgress(1);

    play("a", "x");
    expectProgress(3);
    play("a", "y");
    expectProgress(1);
    // The account has been played twice by now and closed once, and none of that may write over a
    // file that could not be read.
    EXPECT_EQ(support::readFile(cloud("y.plist")), "damaged");
}

TEST_F(Cloud, AHalfCopiedCloudFileIsLeftAloneUntilThePlayerSignsInAgain) {
    play("a", "x");
    makeProgress(2);
    m_game.reset();
    const std::string whole = support::readFile(cloud("x.plist"));
    support::writeFile(cloud("x.plist"), whole.substr(0, whole.size() / 2));

    Driver& game = play("b", "x");
    expectFailureReported();
    expectProgress(0);
    // Going to the background normally uploads. After a failed sign-in it must not, or this
    // computer's empty progress would replace a file that may still be arriving.
    game.background();
    game.foreground();
    EXPECT_EQ(support::readFile(cloud("x.plist")), whole.substr(0, whole.size() / 2));

    support::writeFile(cloud("x.plist"), whole);
    game.tapButton("btn_control");
    game.tapButton("slide_signin");
    game.wait(1);
    EXPECT_TRUE(game.hasText("loaded from the cloud"));
    // The player can only agree, after which the game starts over from the intro with the loaded
    // files.
    EXPECT_THAT(game.buttons(), ElementsAre(Field(&drive::Button::image, HasSubstr("btn_yes"))));
    game.tapButton("btn_yes");
    EXPECT_TRUE(game.find<IntroScene>());
    game.skipIntro();
    expectProgress(2);
    EXPECT_FALSE(control().m_bInputLock);
}

TEST_F(Cloud, ADownloadThatFailsPartWayLeavesEveryLocalFile) {
    // A folder in the way fails the writing of a draft, or the renaming after other files have been replaced.
    for (const std::string obstacle : {"etcGameDatax.txt.incoming", "mapcleardata_2x.txt"}) {
        SCOPED_TRACE(obstacle);
        m_game.reset();
        fs::remove_all(m_root.path("a"));
        fs::remove_all(m_root.path("b"));
        fs::remove_all(cloud());
        play("b", "x");
        play("a", "x");
        makeProgress(2);

        Driver& game = launch("b", "x");
        fs::create_directory(game.dataPath(obstacle));
        // The obstacle has to be in place after the game has started but before the download
        // begins, and at this step it has not begun.
        ASSERT_TRUE(game.waitUntil([] { return control().getGPGstep() == eGpgStep_PlayerId; }));
        const auto before = support::filesIn(game.dataPath());
        game.wait(0.5f);
        EXPECT_EQ(control().getGPGstep(), eGpgStep_Failed);
        expectFailureReported();
        expectProgress(0);
        // Compares names and contents, so no draft may be left over, and files that were already
        // replaced must be back.
        EXPECT_EQ(support::filesIn(game.dataPath()), before);

        fs::remove(game.dataPath(obstacle));
        play("b", "x");
        expectProgress(2);
    }
}

TEST_F(Cloud, AnUploadThatFailsPartWayLeavesTheEarlierOneAndIsMadeUpFor) {
    Driver& game = play("a", "x");
    const auto before = support::filesIn(cloud());
    {
        // One byte less than the earlier upload takes, so a new save of at least that length
        // cannot be written whole.
        const FileSizeLimit fullDisk(before.at("x.plist").size() - 1);
        makeProgress(2);
        game.wait(0.2f);
        // The upload of makeProgress has failed and been reported too. Forgetting that leaves only
        // what the button causes.
        game.clearRecords();
        pressSaveToCloud();
        game.wait(0.2f);
    }
    expectFailureReported();
    EXPECT_THAT(game.toasts(), Not(Contains(control().getLocalizingName15(eNationWord_TimeCheckOk))));
    EXPECT_EQ(support::filesIn(cloud()), before);

    // The limit ended with the block above. The upload is made up for during this wait or, at the
    // latest, when play closes the game.
    game.wait(20);
    play("b", "x");
    expectProgress(2);
}

TEST_F(Cloud, TheSaveButtonReportsTheUploadAndNeverTimesOutAfterIt) {
    Driver& game = play("a", "x");
    // Adds 4021 to the 300, so that the total is a number that can be looked for in the uploaded
    // file.
    control().addRuby(4321 - kStartRubies);
    pressSaveToCloud();
    EXPECT_THAT(support::readFile(cloud("x.plist")), HasSubstr("4321"));

    // Longer than the seventeen seconds after which an unanswered upload is given up. A timer that
    // kept running after the success would show here as a second toast or a failed step.
    game.wait(20);
    EXPECT_FALSE(control().isviewviewLodingLayer() || control().m_bInputLock);
    EXPECT_THAT(game.toasts(), ElementsAre(control().getLocalizingName15(eNationWord_TimeCheckOk)));
    EXPECT_EQ(control().getGPGstep(), eGpgStep_Ready);
}

TEST_F(Cloud, AnUploadThatIsNeverAnsweredIsGivenUpAfterSeventeenSeconds) {
    Driver& game = play("a", "x");
    // Takes the command and never answers, as when the reply is lost.
    game.answerCommand(eJni_CloudSave, [](int, int) {});
    pressSaveToCloud();
    // Stops just short of the limit, and the next wait goes just past it: 16.8 + 0.4 = 17.2
    // seconds. Until then the loading layer stays and nothing can be tapped.
    game.wait(16.8f);
    EXPECT_TRUE(control().isviewviewLodingLayer() && control().m_bInputLock);
    EXPECT_THAT(game.buttons(), IsEmpty());
    game.wait(0.4f);
    EXPECT_FALSE(control().isviewviewLodingLayer() || control().m_bInputLock);
    EXPECT_THAT(game.toasts(), ElementsAre(control().getLocalizingName15(eNationWord_TimeCheckFail)));
    EXPECT_EQ(control().getGPGstep(), eGpgStep_Failed);
}

TEST_F(Cloud, ASaveOfANewerGameIsNeitherLoadedNorOverwritten) {
    // The leading number is 3 where this game writes 2, which is what marks the save as newer.
    const std::string newer = engine::plist::serialise({{"50405147v2", "3,99"}});
    support::writeFile(cloud("x.plist"), newer);
    Driver& game = launch("a", "x");
    game.wait(30);
    EXPECT_TRUE(game.find<IntroScene>());
    EXPECT_TRUE(game.hasText("You must update"));

    game.tapButton("btn_x");
    EXPECT_TRUE(game.hasEnded());
    EXPECT_THAT(game.commands(), Not(Contains(eJni_StorePage)));
    // Closing normally uploads, so the file is compared only after the game has gone.
    m_game.reset();
    EXPECT_EQ(support::readFile(cloud("x.plist")), newer);
}

TEST_F(Cloud, NoAccountNameLeadsOutOfAFolderOrIntoAnothersSaves) {
    // Besides paths that lead elsewhere, these are names that could meet in one file: x and X
    // where case is ignored, and %58, which is X in percent encoding. Sixty-four slashes would
    // take 192 characters if each were written as %2F.
    const std::vector<std::string> accounts{"../up", "/root", "..", "x", "X", "%58", "공 놀이", std::string(64, '/')};
    for (const std::string& account : accounts) {
        play("a", account);
        // The previous account ended with a ruby more, so 301 here would mean that this one had
        // read another's save.
        EXPECT_EQ(control().m_nRuby, kStartRubies) << account;
        control().addRuby(1);
    }
    EXPECT_THAT(support::filesIn(cloud()), SizeIs(accounts.size()));
    EXPECT_THAT(support::filesIn(m_root.path()), Each(Key(MatchesRegex("(a|cloud)/[^/]+"))));

    play("a", "player-01");
    EXPECT_THAT([&] { launch("a", "player-02"); }, ThrowsMessage<std::runtime_error>(HasSubstr("player-01")));
}

// Another computer, or whoever can write to the folder, plants links where the game writes: at the copy that it keeps
// of a save uploaded meanwhile, whose time the planter chose, at that copy's draft, and at the next free name.
TEST_F(Cloud, NoWriteInTheSharedFolderFollowsALinkOrReplacesAFileThatIsThere) {
    play("a", "x");
    play("b", "x");
    makeProgress(2);
    const std::string victim = m_root.path("victim");
    support::writeFile(victim, "outside both folders");
    constexpr std::int64_t kTheirTime = 1234;
    engine::Dictionary theirs = engine::plist::read(cloud("x.plist")).value();
    theirs["50405147v2"] = fmt::format("2,{}", kTheirTime);
    // This computer has not seen a save with that date, so its next upload must keep a copy before
    // replacing the file.
    support::writeFile(cloud("x.plist"), engine::plist::serialise(theirs));
    const std::string kept = cloud(fmt::format("x.plist.replaced-{}", kTheirTime));
    // With the plain name and the one ending in -2 taken, the copy must move on to -3.
    const std::vector<std::string> planted{kept, kept + ".new", kept + "-2", cloud("x.plist.new")};
    for (const std::string& link : planted)
        fs::create_symlink(victim, link);

    m_game->background();
    EXPECT_EQ(support::readFile(victim), "outside both folders");
    // A link that was followed would have changed the victim, and one that was replaced would no
    // longer be a link, so both are checked.
    for (const std::string& link : planted)
        EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(engine::plist::read(kept + "-3"), theirs);
    m_game.reset();
    play("a", "x");
    expectProgress(2);
}

// A draft lives for one write. This computer's was left by a kill; another computer's may be an upload in flight,
// however old its clock makes it look.
TEST_F(Cloud, AnUploadClearsOnlyTheDraftThatAKillOfThisComputerLeft) {
    Driver& game = play("a", "x");
    // A computer's draft is named after the account's file and the contents of its own
    // cloudComputer.txt.
    const std::string ours = cloud("x.plist." + support::readFile(game.dataPath("cloudComputer.txt")));
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const auto aDayAhead = fs::file_time_type::clock::now() + std::chrono::hours(24);
    // None of these bears this computer's name, though some differ from its draft in nothing else.
    // One belongs to another account, and the last has the name of a kept copy.
    const std::vector<std::string> others{
        cloud("x.plist.0badcafe"), cloud("x.plist.1234abcd"), cloud("x.plist.00112233aabbccdd"),
        cloud("y.plist.0badcafe"), cloud("x.plist.draft"),    cloud("x.plist.replaced-9")};
    support::writeFile(ours, "a draft");
    for (const std::string& file : others)
        support::writeFile(file, "not a leftover of this computer");
    // The dates speak against the right answer: the draft to be cleared looks new, and two of
    // those to be spared look old. Only the name may decide.
    fs::last_write_time(ours, aDayAhead);
    fs::last_write_time(others[0], anHourAgo);
    fs::last_write_time(others[2], anHourAgo);

    makeProgress(1);
    game.background();
    EXPECT_FALSE(fs::exists(ours));
    for (const std::string& file : others)
        EXPECT_TRUE(fs::exists(file)) << file;
    play("b", "x");
    expectProgress(1);
}

struct NotASave {
    const char* name;
    std::function<void(const std::string& path, const std::string& honest)> plant;
};

// Opening a pipe that has no writer blocks, and reading /dev/zero never ends. The third begins
// with a valid save, so checking only its start would accept it.
const NotASave kNotSaves[] = {
    {"APipe", [](const std::string& path, const std::string&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"ALinkToAnEndlessDevice",
     [](const std::string& path, const std::string&) { fs::create_symlink("/dev/zero", path); }},
    {"ASaveFollowedByAGigabyteOfHoles",
     [](const std::string& path, const std::string& honest) {
         support::writeFile(path, honest);
         // Lengthens the file without writing: the holes read as zeros, and a reader that takes in
         // the whole file would need a gigabyte for them.
         fs::resize_file(path, honest.size() + (std::uintmax_t{1} << 30));
     }},
};

// The launch and the upload that follows it read the folder: they must neither hang, nor fill the memory, nor hold a
// frame up, and the player hears that the sync failed.
TEST_F(Cloud, AnythingButASaveInTheFolderCostsOnlyTheSync) {
    // Covers both reads, that of the launch and that of the upload on going to the background, and
    // returns the longest frame among them.
    const auto launchAndLeave = [this] {
        Driver& game = play("b", "x");
        game.background();
        game.foreground();
        game.wait(0.5f);
        return game.longestFrame();
    };
    play("a", "x");
    makeProgress(2);
    m_game.reset();
    const std::string honest = support::readFile(cloud("x.plist"));
    // The same steps with a good save, so that the limit below follows the speed of the machine.
    const double withAnHonestSave = launchAndLeave();
    fs::remove_all(m_root.path("b"));

    for (const NotASave& notASave : kNotSaves) {
        SCOPED_TRACE(notASave.name);
        m_game.reset();
        fs::remove_all(m_root.path("b"));
        fs::remove(cloud("x.plist"));
        notASave.plant(cloud("x.plist"), honest);
        // symlink_status looks at the link itself rather than its target, so a link replaced by a
        // plain file is noticed.
        const auto planted = fs::symlink_status(cloud("x.plist")).type();
        // Should the game hang in the folder, this ends the test program.
        alarm(60);
        const double longest = launchAndLeave();
        alarm(0);
        EXPECT_EQ(fs::symlink_status(cloud("x.plist")).type(), planted) << "replaced";
        std::printf("%s: longest frame %.1f ms, %.1f ms with an honest save\n", notASave.name, longest * 1000,
                    withAnHonestSave * 1000);
        EXPECT_LT(longest, withAnHonestSave + 0.05);
        EXPECT_EQ(control().m_nGameKind, eGameKind_MainMenu);
        expectFailureReported();
        expectProgress(0);
    }
}

struct DamagedRecord {
    const char* name;
    std::string contents;
    // Else what the record tells of the game's own files is settled.
    bool setAside = true;
};

// The first two cannot be understood as a whole and are set aside. The others have a known phase
// but name a file outside, alone or beside one of the game's own.
const DamagedRecord kDamagedRecords[] = {
    {"NoPropertyList", "<plist><dict><key>"},
    {"AnUnknownPhase", engine::plist::serialise({{"/phase", "done"}, {"savedGameDatax.txt", "replaced"}})},
    {"ANameOutside", engine::plist::serialise({{"/phase", "renaming"}, {"../victim", "replaced"}}), false},
    {"AnAbsolutePath", engine::plist::serialise({{"/phase", "undoing"}, {"/victim", "added"}}), false},
    {"ANameOutsideAmongTheGamesOwn",
     engine::plist::serialise({{"/phase", "preparing"}, {"../victim", "added"}, {"etcGameDatax.txt", "replaced"}}),
     false},
};

// A record of a replacement that cannot be understood touches nothing outside the folder, and does not hold up the
// next download for good.
TEST_F(Cloud, ADamagedRecordOfAReplacementIsSetAsideAndTheDownloadGoesAhead) {
    for (const DamagedRecord& record : kDamagedRecords) {
        SCOPED_TRACE(record.name);
        m_game.reset();
        for (const char* folder : {"a", "b", "cloud"})
            fs::remove_all(m_root.path(folder));
        play("a", "x");
        play("b", "x");
        makeProgress(2);
        m_game.reset();
        const std::string victim = m_root.path("a/victim");
        for (const std::string& file : {victim, victim + ".incoming", victim + ".previous"})
            support::writeFile(file, "not the game's");
        support::writeFile(m_root.path("a/replacement.plist"), record.contents);
        // A draft such as a replacement that broke off leaves behind, which the next download must
        // cope with.
        support::writeFile(m_root.path("a/etcGameDatax.txt.incoming"), "a draft");

        play("a", "x");
        expectProgress(2);
        EXPECT_THAT(m_game->toasts(), IsEmpty());
        for (const std::string& file : {victim, victim + ".incoming", victim + ".previous"})
            EXPECT_EQ(support::readFile(file), "not the game's");
        EXPECT_FALSE(fs::exists(m_root.path("a/replacement.plist")));
        EXPECT_EQ(fs::exists(m_root.path("a/replacement.plist.damaged")), record.setAside);
    }
}

// ---- Two computers at once, and a share that fails.

// A kill after the save, before its upload lands, as uploads that are never answered have it; the other computer then
// opens the game and leaves it.
struct Kill {
    const char* name;
    std::function<void()> progress;
    // Run on the computer that was killed and then on the other one, so it must hold for both.
    std::function<void()> expectKept;
};

const Kill kKills[] = {
    {"AfterAStageRecord", [] { control().saveStageClearInfo(1, 3, eTab_Stage); },
     [] { EXPECT_EQ(control().getTotalStar(eTab_Stage), 3); }},
    {"AfterValuesThatNoUploadFollows", [] { control().addRuby(5); },
     [] { EXPECT_EQ(control().m_nRuby, kStartRubies + 5); }},
};

TEST_F(Cloud, AComputerWithNothingNewLeavesTheCloudToTheOneThatWasKilledBeforeItsUpload) {
    for (const Kill& kill : kKills) {
        SCOPED_TRACE(kill.name);
        m_game.reset();
        for (const char* folder : {"a", "b", "cloud"})
            fs::remove_all(m_root.path(folder));
        play("b", "x");
        Driver& first = play("a", "x");
        // With every upload unanswered, even the one at closing, the progress stays in this
        // computer's folder only, as after a kill.
        first.answerCommand(eJni_CloudSave, [](int, int) {});
        kill.progress();
        m_game.reset();

        // This computer has nothing new, yet it goes to the background and is later closed. If it
        // uploaded its old state under a newer date, the killed computer would load that over its
        // own progress.
        play("b", "x").background();
        m_game->foreground();
        play("a", "x");
        kill.expectKept();
        play("b", "x");
        kill.expectKept();
    }
}

// The real stage screen, in a process that the kill ends as its upload is about to land.
TEST_F(Cloud, AStageClearKilledBeforeItsUploadLandsSurvivesTheOtherComputersTurn) {
    play("b", "x");
    play("a", "x");
    m_game.reset();
    // Moved on here, because the child launches with a step of 0, and what it does to its copy of
    // the clock is lost to the parent.
    m_nNow += 3600;
    const pid_t child = fork();
    if (child == 0) {
        // Ends the process at the rename onto the account's file: the progress is saved locally,
        // but the cloud still has the earlier save.
        const RenameFault killed([](std::string_view to) { return to.ends_with("/x.plist") ? raise(SIGKILL) : 0; });
        try {
            Driver& game = play("a", "x", 0);
            // Its stars come back from the screen's record, but not what was saved before.
            control().addRuby(5);
            drive::startGame(game, eGameKind_Stage, 1);
            if (drive::playToTheEnd(game))
                game.wait(5);
        } catch (...) {
        }
        // Reached only when the kill did not come. _exit skips the destructors and the rest of the
        // test, which the child would otherwise run a second time on the parent's folders.
        _exit(EXIT_FAILURE);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Any other end means that the upload was never reached, and the checks below would prove
    // nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    // Well after the kill, by however long the stage took.
    play("b", "x", drive::kDay).background();
    m_game->foreground();
    play("a", "x");
    // How many stars and rubies the played stage brings is not fixed, so what the first computer
    // shows becomes the expectation for the second.
    const int stars = control().getTotalStar(eTab_Stage);
    const int rubies = control().m_nRuby;
    EXPECT_GT(stars, 0);
    EXPECT_GE(rubies, kStartRubies + 5);
    play("b", "x");
    EXPECT_EQ(control().getTotalStar(eTab_Stage), stars);
    EXPECT_EQ(control().m_nRuby, rubies);
}

TEST_F(Cloud, ADownloadOverProgressThatNoUploadCarriedKeepsThatProgressInTheFolder) {
    play("b", "x");
    play("a", "x").answerCommand(eJni_CloudSave, [](int, int) {});
    control().addRuby(5);
    m_game.reset();
    play("b", "x");
    control().addRuby(7);
    m_game->background();

    // This computer's 305 never reached the cloud and gives way to the other's 307, but a copy of
    // it must remain in the folder.
    play("a", "x");
    EXPECT_EQ(control().m_nRuby, kStartRubies + 7);
    m_game.reset();
    std::vector<std::string> kept;
    for (const auto& [name, contents] : support::filesIn(cloud()))
        if (name.starts_with("x.plist.replaced-"))
            kept.push_back(engine::plist::parse(contents).value().at("SavedGame_GameInfov2"));
    ASSERT_THAT(kept, ElementsAre(HasSubstr(std::to_string(kStartRubies + 5))));
}

struct Unreadable {
    const char* name;
    std::function<void(const std::string& path, const std::string& honest)> plant;
};

// The last is a link to a good save: its contents could be read, but the link alone must keep the
// upload away.
const Unreadable kUnreadables[] = {
    {"HalfASave", [](const std::string& path,
                     const std::string& honest) { support::writeFile(path, honest.substr(0, honest.size() / 2)); }},
    {"ASaveWithoutItsDate",
     [](const std::string& path, const std::string&) {
         support::writeFile(path, engine::plist::serialise({{"SavedGame_GameInfov2", "<plist/>"}}));
     }},
    {"APipe", [](const std::string& path, const std::string&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"ASaveFollowedByAGigabyteOfHoles",
     [](const std::string& path, const std::string& honest) {
         support::writeFile(path, honest);
         fs::resize_file(path, honest.size() + (std::uintmax_t{1} << 30));
     }},
    {"ALinkToASave",
     [](const std::string& path, const std::string& honest) {
         support::writeFile(path + "-elsewhere", honest);
         fs::create_symlink(path + "-elsewhere", path);
     }},
};

// Another computer put it there while this one's window was open.
TEST_F(Cloud, AnUploadLeavesWhatItCannotReadInPlaceAndSaysSo) {
    for (const Unreadable& unreadable : kUnreadables) {
        SCOPED_TRACE(unreadable.name);
        m_game.reset();
        for (const char* folder : {"a", "cloud"})
            fs::remove_all(m_root.path(folder));
        Driver& game = play("a", "x");
        const std::string honest = support::readFile(cloud("x.plist"));
        fs::remove(cloud("x.plist"));
        // Planted after the sign-in, so it is the upload, not the launch, that meets it.
        unreadable.plant(cloud("x.plist"), honest);
        const auto planted = fs::symlink_status(cloud("x.plist")).type();
        // Asked only of a regular file, since file_size fails on a pipe and would follow a link to
        // its target.
        const auto size = planted == fs::file_type::regular ? fs::file_size(cloud("x.plist")) : 0;

        control().addRuby(1);
        game.clearRecords();
        pressSaveToCloud();
        EXPECT_EQ(fs::symlink_status(cloud("x.plist")).type(), planted) << "replaced";
        if (planted == fs::file_type::regular) {
            EXPECT_EQ(fs::file_size(cloud("x.plist")), size);
        }
        expectFailureReported();
        // Only a save that can be read is copied aside, so these must leave no copy.
        EXPECT_THAT(support::filesIn(cloud()), Each(Key(Not(HasSubstr("replaced")))));
    }
}

// The other computer's upload lands between this one's check and its rename, as on a share that holds a rename.
TEST_F(Cloud, AnUploadThatLandsWhileThisOneRenamesIsKept) {
    play("a", "x");
    Driver& game = play("b", "x");
    engine::Dictionary theirs = engine::plist::read(cloud("x.plist")).value();
    constexpr std::int64_t kTheirTime = 4242;
    theirs["50405147v2"] = fmt::format("2,{}", kTheirTime);
    theirs["SavedGame_GameInfov2"] = "their progress";
    support::writeFile(m_root.path("theirs"), engine::plist::serialise(theirs));
    {
        bool landed = false;
        const RenameFault theirsLands([&](std::string_view to) {
            // Acts at the first rename onto the account's file. The flag is set before their file
            // is moved, so later renames onto that name, theirs included, pass straight through.
            if (!to.ends_with("/x.plist") || std::exchange(landed, true))
                return 0;
            fs::rename(m_root.path("theirs"), cloud("x.plist"));
            return 0;
        });
        makeProgress(2);
        // If their save never landed, the checks below would say nothing about the race.
        ASSERT_TRUE(landed);
    }
    EXPECT_THAT(game.toasts(), IsEmpty());
    EXPECT_EQ(engine::plist::read(cloud(fmt::format("x.plist.replaced-{}", kTheirTime))), theirs);
    m_game.reset();
    play("a", "x");
    expectProgress(2);
}

// As a file that another program holds open on a share: it can be read, but not replaced. Another computer's save
// lies there, which this window has not seen.
TEST_F(Cloud, AnAccountFileThatCannotBeReplacedCostsOnlyThoseUploadsAndKeepsOneCopy) {
    play("a", "x");
    Driver& game = play("b", "x");
    engine::Dictionary theirs = engine::plist::read(cloud("x.plist")).value();
    theirs["50405147v2"] = "2,4242";
    support::writeFile(cloud("x.plist"), engine::plist::serialise(theirs));
    const auto copies = [this] {
        return std::ranges::count_if(support::filesIn(cloud()),
                                     [](const auto& file) { return file.first.starts_with("x.plist.replaced-"); });
    };

    // One more ruby makes each upload differ from the last, and clearing the records ties the
    // toasts to this one.
    const auto upload = [&game] {
        control().addRuby(1);
        game.clearRecords();
        game.background();
        game.foreground();
        game.wait(0.2f);
    };
    {
        const RenameFault heldOpen([](std::string_view to) { return to.ends_with("/x.plist") ? EBUSY : 0; });
        for (int attempt = 0; attempt < 5; ++attempt) {
            upload();
            expectFailureReported();
            // A copy made before each attempt and left behind would pile up to five by the end.
            EXPECT_EQ(copies(), 0) << "upload " << attempt;
        }
    }
    // The name is free again, so this sixth upload gets through and keeps the other save once.
    upload();
    EXPECT_THAT(game.toasts(), IsEmpty());
    EXPECT_EQ(copies(), 1);
    EXPECT_EQ(engine::plist::read(cloud("x.plist.replaced-4242")), theirs);
    m_game.reset();
    play("a", "x");
    // The rubies of the five failed uploads are there as well: 300 + 5 + 1 = 306.
    EXPECT_EQ(control().m_nRuby, kStartRubies + 6);
}

// A listing of the folder that fails, as a dropped share's does, must not end the game.
TEST_F(Cloud, AFolderThatCannotBeListedCostsNoUpload) {
    Driver& game = play("a", "x");
    for (int draft = 0; draft < 3; ++draft)
        support::writeFile(cloud(fmt::format("x.plist.{:08x}", draft)), "another computer's draft");
    g_nListings = 0;
    // Fails at the second entry read, so a listing starts well and breaks off; the drafts above
    // see to it that there are enough entries.
    g_nFailingListing = 2;
    makeProgress(1);
    game.background();
    // Switched off before the game comes back, so that only the uploads above meet the fault.
    g_nFailingListing = 0;
    game.foreground();
    EXPECT_THAT(game.toasts(), IsEmpty());
    play("b", "x");
    expectProgress(1);
}

// Drafts of other computers, left by kills long ago or in flight now, do not hold the frame of an upload.
TEST_F(Cloud, ThousandsOfOtherComputersDraftsDoNotHoldTheUpload) {
    // The upload runs on the engine thread as the game goes to the background.
    const auto uploadTime = [this] {
        Driver& game = *m_game;
        control().addRuby(1);
        const auto start = std::chrono::steady_clock::now();
        game.background();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        game.foreground();
        game.wait(0.2f);
        EXPECT_THAT(game.toasts(), IsEmpty());
        return took.count();
    };
    play("a", "x");
    const double withoutDrafts = uploadTime();
    const auto aDayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (int draft = 0; draft < 10000; ++draft) {
        const std::string path = cloud(fmt::format("x.plist.{:08x}", draft));
        support::writeFile(path, "a draft");
        // Half of the drafts are a day old and half are new, so work that depends on their age
        // would show as well.
        if (draft % 2 == 0)
            fs::last_write_time(path, aDayAgo);
    }
    const double withDrafts = uploadTime();
    // Measured once more, in case the first upload only put off its work on the drafts.
    const double again = uploadTime();
    std::printf("longest frame of an upload: %.1f ms without drafts, %.1f ms with 10,000, %.1f ms at the next\n",
                withoutDrafts * 1000, withDrafts * 1000, again * 1000);
    // Some milliseconds for a machine that others share.
    EXPECT_LT(withDrafts, withoutDrafts + 0.02);
    EXPECT_LT(again, withoutDrafts + 0.02);
    // The 10,000 drafts and the account's file: nothing of the others' was removed, and no draft
    // of this computer's is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(cloud()), {}), 10001);
}

} // namespace
