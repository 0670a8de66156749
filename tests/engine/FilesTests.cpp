/*
 * Makes the engine's file calls fail, or end the process, at a chosen operation and checks what is
 * left on disk. The __wrap_ functions stand between the engine and the system, and each asks
 * strikes() whether to report a fault instead of the real result. A test that sets g_nUntilFault
 * in its own process puts it back to -1 right after the call under test, so that its checks run
 * without faults. The later tests cover refusals and their causes, links, missing assets, property
 * lists and stored settings.
 */
#include "engine/Files.h"
#include "engine/PropertyList.h"
#include "engine/SettingsStore.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

namespace {

// Fails makes the call return -1 with errno set. Kills ends the process on the spot, as a kill
// between two system calls would.
enum class Fault { Fails, Kills };

// Counts down the file operations; the one that reaches 0 suffers the fault.
int g_nUntilFault = -1;
Fault g_fault = Fault::Fails;

// Strikes once. With g_nUntilFault at 2, two calls pass and take it to 0, the third strikes and
// leaves it at -1, and later calls pass untouched, so that any clean-up after the fault really
// runs.
bool strikes() {
    if (g_nUntilFault < 0 || g_nUntilFault-- > 0)
        return false;
    // _exit skips destructors, exit handlers and stream flushing, so nothing is tidied up after
    // the fault.
    if (g_fault == Fault::Kills)
        _exit(0);
    errno = ENOSPC;
    return true;
}

} // namespace

// The linker sends the engine's system calls here.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {

// The linker resolves these names to the original functions. Calling plain open from a wrapper
// would lead back into the wrapper.
int __real_open(const char* path, int flags, int mode);
ssize_t __real_write(int file, const void* bytes, size_t count);
int __real_fsync(int file);
int __real_close(int file);
int __real_rename(const char* from, const char* to);

int __wrap_open(const char* path, int flags, int mode) {
    return strikes() ? -1 : __real_open(path, flags, mode);
}

// strikes() has already lowered the count when the length is chosen. The 24 bytes of kNew go out
// as six writes of 4, and the caller must carry on after a short one. With faults off, the whole
// count is passed on.
ssize_t __wrap_write(int file, const void* bytes, size_t count) {
    // Short writes while a fault is due, so that it can strike in mid-file.
    return strikes() ? -1 : __real_write(file, bytes, g_nUntilFault < 0 ? count : std::min<size_t>(count, 4));
}

int __wrap_fsync(int file) {
    return strikes() ? -1 : __real_fsync(file);
}

// The descriptor is really closed before the fault is decided, so a reported failure does not
// leave it open in the test process.
int __wrap_close(int file) {
    const int result = __real_close(file);
    return strikes() ? -1 : result;
}

int __wrap_rename(const char* from, const char* to) {
    return strikes() ? -1 : __real_rename(from, to);
}
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

constexpr const char* kOld = "the old state";
// Its 24 bytes fix the number of operations expected below. It differs from kOld from the first
// byte on, so a half-written save matches neither.
constexpr const char* kNew = "a newer and longer state";
// More than a save takes, so that the last rounds succeed.
constexpr int kOperations = 16;

TEST(Files, AFailedStepOfASaveIsReportedAndLeavesTheOldFile) {
    const support::TempFolder folder;
    int failures = 0;
    // Step 0 fails the open, 1 to 6 the writes, 7 the sync, 8 the close and 9 the rename. The six
    // remaining rounds must report success.
    for (int step = 0; step < kOperations; ++step) {
        support::writeFile(folder.path("save"), kOld);
        g_nUntilFault = step;
        const bool saved = files::write(folder.path("save"), kNew);
        g_nUntilFault = -1;
        failures += saved ? 0 : 1;
        EXPECT_EQ(support::readFile(folder.path("save")), saved ? kNew : kOld) << "step " << step;
        // A single entry means that a failed save leaves no temporary file beside the old one.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "step " << step;
    }
    EXPECT_EQ(failures, 10) << "open, six writes, sync, close and rename";
}

TEST(Files, AKillAtAnyStepOfASaveLeavesTheOldFileOrTheNew) {
    const support::TempFolder folder;
    for (int step = 0; step < kOperations; ++step) {
        support::writeFile(folder.path("save"), kOld);
        // The child changes its own copy of the fault settings, so the parent's stay off. It
        // leaves through _exit, as returning would run the remaining tests and the folder's
        // destructor in both processes.
        const pid_t child = fork();
        if (child == 0) {
            g_fault = Fault::Kills;
            g_nUntilFault = step;
            _exit(files::write(folder.path("save"), kNew) ? 0 : 1);
        }
        waitpid(child, nullptr, 0);
        EXPECT_THAT(support::readFile(folder.path("save")), testing::AnyOf(kOld, kNew)) << "step " << step;
    }
    EXPECT_EQ(support::readFile(folder.path("save")), kNew);
}

TEST(Files, AZeroByteNeverReachesAnotherFile) {
    const support::TempFolder folder;
    support::writeFile(folder.path("save"), kOld);
    // The std::string keeps the zero byte and what follows it, but a system call reads a path only
    // up to that byte and would act on the save itself.
    const std::string disguised = folder.path("save") + '\0' + ".webp";
    EXPECT_FALSE(files::remove(disguised));
    EXPECT_FALSE(files::write(disguised, kNew));
    EXPECT_FALSE(files::read(disguised));
    EXPECT_EQ(files::read(folder.path("save")), kOld);
}

// There is no rename here, so nine steps fail instead of ten. The cause must be the one strikes()
// set, even though the partial file has been removed by then.
TEST(Files, AFailedStepOfANewFileIsReportedAndLeavesNoFile) {
    const support::TempFolder folder;
    int failures = 0;
    for (int step = 0; step < kOperations; ++step) {
        g_nUntilFault = step;
        const files::Outcome created = files::create(folder.path("new"), kNew);
        g_nUntilFault = -1;
        failures += created ? 0 : 1;
        EXPECT_EQ(std::filesystem::exists(folder.path("new")), static_cast<bool>(created)) << "step " << step;
        EXPECT_EQ(created ? std::error_code() : std::make_error_code(std::errc::no_space_on_device), created.cause())
            << "step " << step;
        // create refuses a name that is taken, so a file left by a successful round would fail the
        // next one.
        std::filesystem::remove(folder.path("new"));
    }
    EXPECT_EQ(failures, 9) << "open, six writes, sync and close";
}

struct Failure {
    const char* name;
    std::function<files::Outcome(const support::TempFolder& folder)> change;
    // Empty for a change that counts as done.
    std::error_code cause;
};

const Failure kFailures[] = {
    {"CreatingWhereAFileIs", [](const auto& folder) { return files::create(folder.path("save"), kNew); },
     std::make_error_code(std::errc::file_exists)},
    {"CreatingWhereALinkIs", [](const auto& folder) { return files::create(folder.path("link"), kNew); },
     std::make_error_code(std::errc::file_exists)},
    {"WritingAnAsset", [](const auto&) { return files::write("assets/save", kNew); },
     std::make_error_code(std::errc::invalid_argument)},
    {"RenamingWhatIsNotThere",
     [](const auto& folder) { return files::rename(folder.path("none"), folder.path("other")); },
     std::make_error_code(std::errc::no_such_file_or_directory)},
    {"GivingATakenName",
     [](const auto& folder) { return files::renameToFreeName(folder.path("save"), folder.path("link")); },
     std::make_error_code(std::errc::file_exists)},
    {"SwappingWithWhatIsNotThere",
     [](const auto& folder) { return files::exchange(folder.path("save"), folder.path("none")); },
     std::make_error_code(std::errc::no_such_file_or_directory)},
    {"RemovingWhatIsNotThere", [](const auto& folder) { return files::remove(folder.path("none")); }, {}},
    {"RemovingAFolder", [](const auto& folder) { return files::remove(folder.path("folder")); },
     std::make_error_code(std::errc::is_a_directory)},
};

// The cause comes with the result, whatever ran since.
TEST(Files, AChangeThatFailsSaysWhy) {
    for (const Failure& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        const support::TempFolder folder;
        support::writeFile(folder.path("save"), kOld);
        // The link's target does not exist. A change that wrote through the link would create it,
        // and the last check of the round would show that.
        std::filesystem::create_symlink(folder.path("victim"), folder.path("link"));
        std::filesystem::create_directory(folder.path("folder"));
        const files::Outcome outcome = failure.change(folder);
        // An Outcome that looked up errno only when asked would now give the wrong cause.
        errno = 0;
        EXPECT_EQ(static_cast<bool>(outcome), !failure.cause);
        EXPECT_EQ(outcome.cause(), failure.cause) << outcome.reason();
        EXPECT_EQ(support::readFile(folder.path("save")), kOld);
        EXPECT_FALSE(std::filesystem::exists(folder.path("victim")));
    }
}

TEST(Files, ASwapHandsBackWhatTheNameHeld) {
    const support::TempFolder folder;
    support::writeFile(folder.path("save"), kOld);
    support::writeFile(folder.path("draft"), kNew);
    ASSERT_TRUE(files::exchange(folder.path("draft"), folder.path("save")));
    EXPECT_EQ(support::readFile(folder.path("save")), kNew);
    EXPECT_EQ(support::readFile(folder.path("draft")), kOld);
}

// A rename that has happened is not undone by the sync after it, but the caller hears of it.
TEST(Files, AFolderSyncThatFailsAfterARenameToAFreeNameIsReported) {
    const support::TempFolder folder;
    support::writeFile(folder.path("draft"), kNew);
    g_nUntilFault = 1; // the folder's open, then its sync
    const files::Outcome renamed = files::renameToFreeName(folder.path("draft"), folder.path("save"));
    g_nUntilFault = -1;
    EXPECT_EQ(renamed.cause(), std::errc::no_space_on_device);
    EXPECT_EQ(support::readFile(folder.path("save")), kNew);
}

// A link is refused even when it leads to a file that can be read directly. The 13 bytes of kOld
// against a limit of 5 give nothing at all, not the first 5 bytes.
TEST(Files, AFileOfTheSharedFolderIsReadOnlyThroughNoLink) {
    const support::TempFolder folder;
    support::writeFile(folder.path("save"), kOld);
    std::filesystem::create_symlink(folder.path("save"), folder.path("link"));
    EXPECT_EQ(files::readRegular(folder.path("save"), 100), kOld);
    EXPECT_EQ(files::readRegular(folder.path("link"), 100), std::nullopt);
    EXPECT_EQ(files::readRegular(folder.path("save"), 5), std::nullopt);
}

// Neither a probe with exists() nor a read by full path adds to the list, although that path lies
// in the asset folder. Two reads of the same relative name add it once.
TEST(Files, OnlyAnAssetThatIsReadCountsAsMissingAndOnlyOnce) {
    const support::TempFolder folder;
    files::setAssetFolder(folder.path());
    EXPECT_FALSE(files::exists("probed.txt"));
    EXPECT_FALSE(files::read(folder.path("no-save-yet.txt")));
    EXPECT_FALSE(files::read("needed.txt"));
    EXPECT_FALSE(files::read("needed.txt"));
    EXPECT_THAT(files::missingAssets(), testing::ElementsAre("needed.txt"));
}

// A lone space must survive as a value and not be dropped like the white space between tags. Input
// that is cut off, has an array at its root or has a key without a value gives nullopt, not a
// partial dictionary.
TEST(PropertyLists, KeepAwkwardTextAndRefuseWhatIsNotAList) {
    const Dictionary values{{"a<b>&", "\"한글\" & <tags>"}, {"blank", " "}, {"empty", ""}};
    const std::string xml = plist::serialise(values);
    EXPECT_EQ(plist::parse(xml), values);

    for (const std::string& broken :
         {xml.substr(0, xml.size() / 2), std::string(), std::string("300"), std::string("<plist><array/></plist>"),
          std::string("<plist><dict><key>a</key></dict></plist>")})
        EXPECT_EQ(plist::parse(broken), std::nullopt) << broken;
}

TEST(PropertyLists, AreWrittenUnderTheStandardDoctypeAndReadWithoutOne) {
    const Dictionary values{{"eSaveKind_Ruby", "300"}};
    EXPECT_THAT(plist::serialise(values),
                testing::StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC "
                                    "\"-//Apple//DTD PLIST 1.0//EN\" "
                                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">"));
    EXPECT_EQ(plist::parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>eSaveKind_Ruby</key><string>300</string></dict></plist>"),
              values);
}

// Text that is no number gives the caller's fallback, as an absent key does: "seven" read as an
// integer gives 1. The test does not create nested/data, so storing must work from a folder that
// is not there yet.
TEST(SettingsStore, FallsBackForAbsentAndUnreadableValues) {
    const support::TempFolder folder;
    files::setWritableFolder(folder.path("nested/data"));
    store::setInteger("days", -7);
    store::setString("word", "seven");
    EXPECT_EQ(store::getInteger("days", 1), -7);
    EXPECT_EQ(store::getInteger("word", 1), 1);
    store::erase("days");
    EXPECT_EQ(store::getInteger("days", 1), 1);
    EXPECT_EQ(store::getString("word"), "seven");
}

} // namespace
