#include "core/hGameControl.h"
#include "drive/Driver.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>

using namespace testing;
namespace fs = std::filesystem;

// Every change that the game makes to a disk passes here first. While counting, a process armed with a number ends
// itself with SIGKILL just before the change of that number, as a crash or a power cut would.
namespace {
bool g_bCounting = false;
int g_nChanges = 0;
int g_nKillBefore = 0;

void beforeChange() {
    if (g_bCounting && ++g_nChanges == g_nKillBefore)
        raise(SIGKILL);
}
} // namespace

extern "C" {
int rename(const char* from, const char* to) noexcept {
    beforeChange();
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}
int unlink(const char* path) noexcept {
    beforeChange();
    return unlinkat(AT_FDCWD, path, 0);
}
int fsync(int file) {
    beforeChange();
    return static_cast<int>(syscall(SYS_fsync, file));
}
ssize_t write(int file, const void* bytes, size_t count) {
    beforeChange();
    return syscall(SYS_write, file, bytes, count);
}
}

namespace {

constexpr int kStartRubies = 300;
constexpr const char* kAccount = "x";
constexpr int kCloudProgress = 2;

// Different in every file that a download replaces.
void makeProgress(int amount) {
    control().addRuby(1000 * amount);
    control().setQuestClear(eQuestTab_Main, eMainQuest_ClearStage, amount);
    control().m_nBonusPoint = amount;
    control().gameData_Save(eSaveKind_BonusPoint, amount);
    control().saveStageClearInfo(1, amount, eTab_Stage);
    control().saveStageClearInfo(1, amount, eTab_Nonstop);
}

// The amount that every file holds, or -1 when they hold different ones.
int progressLoaded() {
    const int amounts[] = {(control().m_nRuby - kStartRubies) / 1000,
                           control().m_arrMainQuest[eMainQuest_ClearStage].nProgress, control().m_nBonusPoint,
                           control().getTotalStar(eTab_Stage), control().getTotalStar(eTab_Nonstop)};
    return std::ranges::all_of(amounts, [&](int amount) { return amount == amounts[0]; }) ? amounts[0] : -1;
}

bool isLeftOfAReplacement(const std::string& name) {
    return name.ends_with(".incoming") || name.ends_with(".previous") || name == "replacement.plist";
}

// Something in the way of the download, which stays until after the relaunch.
struct Obstacle {
    const char* name;
    // A folder of this name; none when empty.
    std::string folder;
    // Of the other computer's progress, as every file holds it after the relaunch.
    std::set<int> outcomes;
};

const Obstacle kObstacles[] = {
    {"Nothing", "", {0, kCloudProgress}},
    {"ANewFileThatCannotBeWritten", "etcGameDatax.txt.incoming", {0}},
    {"ARenameThatFailsAfterOthers", "mapcleardata_2x.txt", {0}},
};

// This computer has played without progress, and another has since uploaded some; this one now downloads it.
class KilledWhileDownloading : public TestWithParam<Obstacle> {
protected:
    KilledWhileDownloading() {
        drive::Driver(options(m_strThis, m_nNow)).skipIntro();
        {
            drive::Driver other(options(m_root.path("other/"), m_nNow + 3600));
            other.skipIntro();
            makeProgress(kCloudProgress);
        }
        fs::copy(m_strThis, m_strThisBefore, fs::copy_options::recursive);
        fs::copy(m_strCloud, m_strCloudBefore, fs::copy_options::recursive);
    }

    drive::Options options(const std::string& data, std::int64_t now) const {
        drive::Options options{.now = now};
        options.settings.dataFolder = data;
        options.settings.cloudFolder = m_strCloud;
        options.settings.account = kAccount;
        if (!fs::exists(data))
            options.player = drive::Player{};
        return options;
    }

    void startOver() {
        for (const auto& [folder, before] : {std::pair(m_strThis, m_strThisBefore), {m_strCloud, m_strCloudBefore}}) {
            fs::remove_all(folder);
            fs::copy(before, folder, fs::copy_options::recursive);
        }
        if (!GetParam().folder.empty())
            fs::create_directory(m_strThis + GetParam().folder);
    }

    // Launches this computer in a child process, which ends itself by SIGKILL before its change `killBefore` to the
    // disk from the moment it has signed in, or else half a second later. Returns the changes counted, or -1 when it
    // was killed before it could tell.
    int downloadAndKill(int killBefore) {
        int ends[2];
        if (pipe(ends) != 0)
            throw std::runtime_error("no pipe");
        const pid_t child = fork();
        if (child == 0) {
            close(ends[0]);
            try {
                drive::Driver game(options(m_strThis, m_nNow + 7200));
                if (!game.waitUntil([] { return control().getGPGstep() == eGpgStep_PlayerId; }))
                    _exit(EXIT_FAILURE);
                g_nKillBefore = killBefore;
                g_bCounting = true;
                game.wait(0.5f);
                g_bCounting = false;
                if (::write(ends[1], &g_nChanges, sizeof g_nChanges) != sizeof g_nChanges)
                    _exit(EXIT_FAILURE);
                raise(SIGKILL);
            } catch (...) {
                _exit(EXIT_FAILURE);
            }
        }
        close(ends[1]);
        int changes = 0;
        const bool toTheEnd = read(ends[0], &changes, sizeof changes) == sizeof changes;
        close(ends[0]);
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped on its own: " << status;
        return toTheEnd ? changes : -1;
    }

    // Without the cloud, which would otherwise download again and so hide a mix.
    int relaunch() const {
        drive::Driver game({.settings = {.dataFolder = m_strThis}, .now = m_nNow + 10800});
        EXPECT_THAT(support::filesIn(m_strThis), Each(Key(Not(Truly(isLeftOfAReplacement)))));
        return progressLoaded();
    }

    support::TempFolder m_root;
    std::string m_strThis = m_root.path("this/");
    std::string m_strThisBefore = m_root.path("this-before/");
    std::string m_strCloud = m_root.path("cloud/");
    std::string m_strCloudBefore = m_root.path("cloud-before/");
    std::int64_t m_nNow = drive::kDefaultNow;
};

TEST_P(KilledWhileDownloading, TheRelaunchHasAllTheOldSaveOrAllTheNew) {
    const Obstacle& obstacle = GetParam();
    startOver();
    const int changes = downloadAndKill(0);
    ASSERT_GT(changes, 0);
    std::set<int> outcomes{relaunch()};

    for (int kill = 1; kill <= changes; ++kill) {
        SCOPED_TRACE(Message() << "killed before change " << kill << " of " << changes);
        startOver();
        ASSERT_EQ(downloadAndKill(kill), -1);
        const int loaded = relaunch();
        ASSERT_THAT(loaded, AnyOfArray(obstacle.outcomes)) << "-1: the files hold different saves";
        outcomes.insert(loaded);
    }
    std::printf("%s in the way: killed before each of %d changes\n", obstacle.name, changes);
    EXPECT_EQ(outcomes, obstacle.outcomes);
}

INSTANTIATE_TEST_SUITE_P(InTheWay, KilledWhileDownloading, ValuesIn(kObstacles),
                         [](const TestParamInfo<Obstacle>& obstacle) { return std::string(obstacle.param.name); });

} // namespace
