/*
 * Plays while nothing can be saved, and checks that play goes on, that the files stay as they were
 * and that a later save catches up. Each test runs once with a full disk and once with a read-only
 * folder. The constructor of the disk breaks writing and its destructor mends it, so the scope of
 * that object is the time of the failure.
 */
#include "core/RunningScreens.h"
#include "core/hGameControl.h"
#include "drive/TurnGame.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace {

// Every write stops after a few bytes, and then fails.
class FullDisk {
public:
    // By default SIGXFSZ would end the process at the limit; ignored, it lets the write fail with
    // an error instead.
    explicit FullDisk(const std::string& /*folder*/) : m_fnOnSignal(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &m_before);
        // Only the soft limit drops. With the hard limit kept, the destructor may raise it again
        // without privilege.
        const rlimit limit{2, m_before.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_fnOnSignal);
    }

private:
    sighandler_t m_fnOnSignal;
    rlimit m_before{};
};

// Nothing in the folder can be made, renamed or removed; not by root either.
class ReadOnlyDisk {
public:
    explicit ReadOnlyDisk(std::string folder) : m_strFolder(std::move(folder)) {
        letPrivilegeOverrideModes(false);
        EXPECT_EQ(chmod(m_strFolder.c_str(), S_IRUSR | S_IXUSR), 0);
    }
    ~ReadOnlyDisk() {
        chmod(m_strFolder.c_str(), S_IRWXU);
        letPrivilegeOverrideModes(true);
    }

private:
    static void letPrivilegeOverrideModes(bool allowed) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
        ASSERT_EQ(syscall(SYS_capget, &header, sets), 0);
        // The bit leaves only the effective set and stays in the permitted one, from which it can
        // be taken back later.
        sets[0].effective = sets[0].permitted & ~(allowed ? 0 : CAP_TO_MASK(CAP_DAC_OVERRIDE));
        ASSERT_EQ(syscall(SYS_capset, &header, sets), 0);
    }

    std::string m_strFolder;
};

void earnRubies(drive::Driver& game) {
    game.postInt('w');
    game.wait(0.2f);
}

void clearNextStage(drive::Driver& game) {
    const int stage = control().getNowPlayStage(eTab_Stage);
    drive::startGame(game, eGameKind_Stage, stage);
    ASSERT_TRUE(drive::playToTheEnd(game));
    game.wait(5);
    ASSERT_EQ(control().getNowPlayStage(eTab_Stage), stage + 1);
    for (int presses = 0; presses < 5 && !runningMainMenu(); ++presses) {
        game.back();
        game.wait(1);
    }
    ASSERT_TRUE(runningMainMenu());
}

template <class Disk>
class FailingDisk : public testing::Test {};

using Disks = testing::Types<FullDisk, ReadOnlyDisk>;
TYPED_TEST_SUITE(FailingDisk, Disks);

TYPED_TEST(FailingDisk, PlayGoesOnAndTheOldSaveSurvives) {
    drive::Driver game({.player = drive::Player{.stagesCleared = 2, .rubies = 500}});
    game.skipIntro();
    const auto oldSave = support::filesIn(game.dataPath());
    {
        const TypeParam disk(game.dataPath());
        earnRubies(game);
        EXPECT_EQ(control().m_nRuby, 520);
        clearNextStage(game);

        game.restart();
        game.skipIntro();
        // The 20 rubies and the cleared stage were only in memory, so the restart finds the old
        // save.
        EXPECT_EQ(control().m_nRuby, 500);
        EXPECT_EQ(control().getNowPlayStage(eTab_Stage), 3);
        earnRubies(game);
    }
    EXPECT_EQ(support::filesIn(game.dataPath()), oldSave);

    // The first save that works again holds what was earned meanwhile.
    earnRubies(game);
    game.restart();
    // 500 from the old save, 20 earned after the restart on the failing disk and 20 just now; the
    // first 20 went with the restart.
    EXPECT_EQ(control().m_nRuby, 540);
}

TYPED_TEST(FailingDisk, ANewInstallCanBePlayed) {
    const support::TempFolder folder;
    const TypeParam disk(folder.path());
    drive::Driver game({.settings = {.dataFolder = folder.path()}});
    game.skipIntro();
    clearNextStage(game);
}

} // namespace
