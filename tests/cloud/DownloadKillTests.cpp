#include "Faults.h"
#include "Progress.h"
#include "core/hGameControl.h"
#include "drive/Driver.h"
#include "support/TempFolder.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

using cloudtest::makeProgress;
using namespace testing;
namespace fs = std::filesystem;

// Every change that the game makes to a disk passes here first. While counting, a process armed with a number ends
// itself with SIGKILL just before the change of that number, as a crash or a power cut would.
namespace {
constexpr const char* kRecordName = "replacement.plist";
bool g_bCounting = false;
// One letter a change: 'r' for a rename, 'u' for the removal of a name, 's' for a sync, 'w' for a write.
std::string g_strChanges;
std::size_t g_nKillBefore = 0;
// Where a child process tells its parent the changes that it counted.
int g_nParent = -1;
// While counting, renames onto a name that ends so fail, as do syncs of files whose name ends so, from that number on.
std::string g_strFailingRename;
// The first removal of a name that ends so fails.
std::string g_strFailingRemoval;
std::string g_strFailingSync;
int g_nFailingSyncFrom = 0;
int g_nSyncsOfFailing = 0;

bool endsWith(const char* path, const std::string& end) {
    return !end.empty() && std::string_view(path).ends_with(end);
}

bool isFailingSync(int file) {
    char path[4096];
    const ssize_t length = readlink(fmt::format("/proc/self/fd/{}", file).c_str(), path, sizeof path - 1);
    if (!g_bCounting || length <= 0)
        return false;
    path[length] = '\0';
    return endsWith(path, g_strFailingSync) && ++g_nSyncsOfFailing >= g_nFailingSyncFrom;
}

void beforeChange(char kind) {
    if (!g_bCounting)
        return;
    g_strChanges += kind;
    if (g_strChanges.size() == g_nKillBefore)
        raise(SIGKILL);
}
} // namespace

extern "C" {
int rename(const char* from, const char* to) noexcept {
    beforeChange('r');
    if (g_bCounting && endsWith(to, g_strFailingRename)) {
        errno = EIO;
        return -1;
    }
    if (const int fault = cloudtest::renameFault(to)) {
        errno = fault;
        return -1;
    }
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}
int unlink(const char* path) noexcept {
    beforeChange('u');
    if (g_bCounting && endsWith(path, g_strFailingRemoval)) {
        g_strFailingRemoval.clear();
        errno = EBUSY;
        return -1;
    }
    return unlinkat(AT_FDCWD, path, 0);
}
int fsync(int file) {
    beforeChange('s');
    if (isFailingSync(file)) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(syscall(SYS_fsync, file));
}
ssize_t write(int file, const void* bytes, size_t count) {
    beforeChange('w');
    return syscall(SYS_write, file, bytes, count);
}
}

namespace {

constexpr int kStartRubies = 300;
constexpr const char* kAccount = "x";
constexpr int kCloudProgress = 2;

// The amount that every file holds, or -1 when they hold different ones.
int progressLoaded() {
    const int amounts[] = {(control().m_nRuby - kStartRubies) / 1000,
                           control().m_arrMainQuest[eMainQuest_ClearStage].nProgress, control().m_nBonusPoint,
                           control().getTotalStar(eTab_Stage), control().getTotalStar(eTab_Nonstop)};
    return std::ranges::all_of(amounts, [&](int amount) { return amount == amounts[0]; }) ? amounts[0] : -1;
}

bool isLeftOfAReplacement(const std::string& name) {
    return name.ends_with(".incoming") || name.ends_with(".previous") || name == kRecordName;
}

// Something in the way of the download: a folder, which stays until after the relaunch, or faults of the disk during
// the download alone.
struct Obstacle {
    const char* name;
    // A folder of this name; none when empty.
    std::string folder;
    // Of the other computer's progress, as every file holds it after the relaunch.
    std::set<int> outcomes;
    std::string failingRename;
    // The record's sync of this number fails, and every later one.
    int failingRecordSync = 0;
    // A file that the download adds, whose copy from an earlier replacement lies there and resists its first removal.
    std::string staleBackupOf;
};

const Obstacle kObstacles[] = {
    {"Nothing", "", {0, kCloudProgress}},
    {"ADraftThatCannotBeWritten", "etcGameDatax.txt.incoming", {0}},
    {"ARenameThatFailsAfterOthers", "mapcleardata_2x.txt", {0}},
    // The third write of the record would say that the old files are being put back.
    {"ARenameAndTheNoteOfItsUndoThatFail", "", {0, kCloudProgress}, "mapcleardata_2x.txt", 3},
    // Put back after a failed rename, that copy would take the place of the file added.
    {"AStaleCopyThatResistsItsRemoval", "", {0}, "mapcleardata_2x.txt", 0, "mapcleardata_2x.txt"},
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

    void startOver() const {
        copyFolder(m_strThisBefore, m_strThis);
        copyFolder(m_strCloudBefore, m_strCloud);
        if (!GetParam().folder.empty())
            fs::create_directory(m_strThis + GetParam().folder);
        if (const std::string& added = GetParam().staleBackupOf; !added.empty()) {
            fs::remove(m_strThis + added);
            support::writeFile(m_strThis + added + ".previous", support::readFile(m_root.path("other/") + added));
        }
    }

    // Runs `play` in a child process, which ends itself by SIGKILL: before its change number `killBefore` to the disk
    // since `play` began to count them, or else when `play` calls `tellAndDie`. Returns the changes that it counted, or
    // nothing when the kill came first.
    std::optional<std::string> inChild(const std::function<void()>& play) const {
        int ends[2];
        if (pipe(ends) != 0)
            throw std::runtime_error("no pipe");
        const pid_t child = fork();
        if (child == 0) {
            close(ends[0]);
            g_nParent = ends[1];
            try {
                play();
            } catch (...) {
            }
            _exit(EXIT_FAILURE);
        }
        close(ends[1]);
        std::string changes;
        char bytes[256];
        for (ssize_t count; (count = read(ends[0], bytes, sizeof bytes)) > 0;)
            changes.append(bytes, static_cast<std::size_t>(count));
        close(ends[0]);
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped on its own: " << status;
        return changes.empty() ? std::nullopt : std::optional(changes);
    }

    static void countChanges(std::size_t killBefore) {
        g_nKillBefore = killBefore;
        g_bCounting = true;
    }

    static void armFaults(const Obstacle& obstacle) {
        g_strFailingRename = obstacle.failingRename;
        g_strFailingRemoval = obstacle.staleBackupOf.empty() ? std::string() : obstacle.staleBackupOf + ".previous";
        g_strFailingSync = obstacle.failingRecordSync ? std::string(kRecordName) + ".new" : std::string();
        g_nFailingSyncFrom = obstacle.failingRecordSync;
        g_nSyncsOfFailing = 0;
    }

    // Before the game that runs in the child can close and so save.
    [[noreturn]] static void tellAndDie() {
        g_bCounting = false;
        // At most a pipe's buffer, so the parent reads all of it or nothing.
        if (::write(g_nParent, g_strChanges.data(), g_strChanges.size()) == static_cast<ssize_t>(g_strChanges.size()))
            raise(SIGKILL);
        _exit(EXIT_FAILURE);
    }

    // Counts from the moment this computer has signed in, until half a second later.
    std::optional<std::string> downloadAndKill(std::size_t killBefore) const {
        return inChild([&] {
            drive::Driver game(options(m_strThis, m_nNow + 7200));
            if (!game.waitUntil([] { return control().getGPGstep() == eGpgStep_PlayerId; }))
                return;
            armFaults(GetParam());
            countChanges(killBefore);
            game.wait(0.5f);
            tellAndDie();
        });
    }

    // Without the cloud, which would otherwise download again and so hide a mix.
    drive::Options relaunchOptions() const { return {.settings = {.dataFolder = m_strThis}, .now = m_nNow + 10800}; }

    std::optional<std::string> relaunchAndKill(std::size_t killBefore) const {
        return inChild([&] {
            countChanges(killBefore);
            const drive::Driver game(relaunchOptions());
            tellAndDie();
        });
    }

    // What every file holds after a relaunch, or -1 for a mix.
    int relaunch() const {
        const drive::Driver game(relaunchOptions());
        auto files = support::filesIn(m_strThis);
        // What lay there before the download may stay.
        if (!GetParam().staleBackupOf.empty())
            files.erase(GetParam().staleBackupOf + ".previous");
        EXPECT_THAT(files, Each(Key(Not(Truly(isLeftOfAReplacement)))));
        return progressLoaded();
    }

    bool hasRecord() const { return fs::exists(m_strThis + kRecordName); }

    static void copyFolder(const std::string& from, const std::string& to) {
        fs::remove_all(to);
        fs::copy(from, to, fs::copy_options::recursive);
    }

    support::TempFolder m_root;
    std::string m_strThis = m_root.path("this/");
    std::string m_strThisBefore = m_root.path("this-before/");
    std::string m_strCloud = m_root.path("cloud/");
    std::string m_strCloudBefore = m_root.path("cloud-before/");
    std::string m_strThisKilled = m_root.path("this-killed/");
    std::int64_t m_nNow = drive::kDefaultNow;
};

TEST_P(KilledWhileDownloading, TheRelaunchHasAllTheOldSaveOrAllTheNew) {
    const Obstacle& obstacle = GetParam();
    startOver();
    const std::optional<std::string> changes = downloadAndKill(0);
    ASSERT_TRUE(changes);
    std::set<int> outcomes{relaunch()};
    const auto expectWhole = [&](int loaded) {
        EXPECT_THAT(loaded, AnyOfArray(obstacle.outcomes)) << "-1: the files hold different saves";
        outcomes.insert(loaded);
    };
    int secondKills = 0;

    for (std::size_t kill = 1; kill <= changes->size(); ++kill) {
        SCOPED_TRACE(Message() << "killed before change " << kill << " of " << changes->size());
        startOver();
        ASSERT_FALSE(downloadAndKill(kill));
        copyFolder(m_strThis, m_strThisKilled);
        expectWhole(relaunch());
        if (HasFailure())
            return;

        // Also when the next start is killed while it settles what a kill before a rename left, at each of its changes
        // until the record is gone.
        if (changes->at(kill - 1) != 'r')
            continue;
        copyFolder(m_strThisKilled, m_strThis);
        for (std::size_t second = 1; hasRecord(); ++second) {
            SCOPED_TRACE(Message() << "and the next start before its change " << second);
            const bool killed = !relaunchAndKill(second);
            const bool settled = !hasRecord();
            ASSERT_TRUE(killed || settled) << "a start left the record";
            secondKills += killed;
            expectWhole(relaunch());
            if (HasFailure() || settled)
                break;
            copyFolder(m_strThisKilled, m_strThis);
        }
    }
    std::printf("%s in the way: killed before each of %zu changes, and %d times more while settling\n", obstacle.name,
                changes->size(), secondKills);
    EXPECT_EQ(outcomes, obstacle.outcomes);
}

INSTANTIATE_TEST_SUITE_P(InTheWay, KilledWhileDownloading, ValuesIn(kObstacles),
                         [](const TestParamInfo<Obstacle>& obstacle) { return std::string(obstacle.param.name); });

} // namespace
