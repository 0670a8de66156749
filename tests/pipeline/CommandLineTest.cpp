/*
 * Runs the content programs as real child processes and checks their exit codes, what they print
 * and what they leave in their working folder. `runIn` does the running, with output sent to files
 * in a second folder, and returns an `Outcome`. The first test puts each entry of `kPrograms`
 * through the same set of good and bad command lines; the second gives one program a text that it
 * must refuse.
 */
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

using testing::HasSubstr;

namespace {

// The exit code stays -1 when the child could not be started or waited for, or when a signal ended
// it.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program with `folder` as its working folder. What it prints goes to files elsewhere, so that the folder
// holds only what the program itself writes.
Outcome runIn(const std::string& folder, const std::string& program, std::vector<std::string> args) {
    const support::TempFolder prints;
    // Goes in before the pointers are collected, as inserting moves the strings that `argv` points
    // into.
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int out = open(prints.path("out").c_str(), O_WRONLY | O_CREAT, 0600);
        const int err = open(prints.path("err").c_str(), O_WRONLY | O_CREAT, 0600);
        // The folder is changed before `execv`, so a relative program path would be looked up in
        // `folder`. If any step fails, the child exits with 127 and prints no usage text, so the
        // tests cannot take that for a proper refusal.
        if (chdir(folder.c_str()) == 0 && dup2(out, STDOUT_FILENO) >= 0 && dup2(err, STDERR_FILENO) >= 0)
            execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return {};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, support::readFile(prints.path("out")),
            support::readFile(prints.path("err"))};
}

struct Program {
    const char* path;
    // A run that would do its work, writing only below the working folder.
    std::vector<std::string> complete;
    // The same with a flag in place of a path that it writes to.
    std::vector<std::string> flagged;
    // The same with an empty folder to write to.
    std::vector<std::string> emptied;
};

// Has to stand before `kPrograms`, whose entries are built from it: within one file such objects
// are initialized in order.
const std::string kContent = CONTENT_FOLDER;

const Program kPrograms[] = {
    {KORVANE_LEVELS_PROGRAM, {"assets"}, {"--no-such-flag"}, {""}},
    {KORVANE_TEXTS_PROGRAM,
     {kContent + "/texts", "Tables.h", "assets"},
     {kContent + "/texts", "Tables.h", "-x"},
     {kContent + "/texts", "Tables.h", ""}},
    {KORVANE_CONTENT_PROGRAM,
     {kContent, "build", kContent + "/art/sync.xml", "assets", "record.txt"},
     {kContent, "build", kContent + "/art/sync.xml", "--no-such-flag", "record.txt"},
     {kContent, "build", kContent + "/art/sync.xml", "", "record.txt"}},
};

TEST(ContentPrograms, AnswerHelpAndRefuseBadArgumentsWithoutWritingAnything) {
    for (const Program& program : kPrograms) {
        const std::string name = std::filesystem::path(program.path).filename();
        std::vector<std::string> missing = program.complete, helped = program.complete;
        // For the program with a single argument this leaves an empty list, the same as the case
        // "nothing". `helped` keeps its valid arguments, so it shows that the flag wins over a run
        // that could do its work.
        missing.pop_back();
        helped.push_back("--help");
        const std::tuple<const char*, std::vector<std::string>, bool> cases[] = {
            {"help", {"--help"}, true},
            {"help after the arguments", helped, true},
            {"unknown flag", program.flagged, false},
            {"missing argument", missing, false},
            {"empty folder", program.emptied, false},
            {"nothing", {}, false},
        };
        for (const auto& [what, args, helps] : cases) {
            SCOPED_TRACE(name + ", " + what);
            // A new folder for each case, so that what one run leaves behind cannot count against
            // the next.
            const support::TempFolder folder;
            const Outcome outcome = runIn(folder.path(), program.path, args);
            if (helps) {
                EXPECT_EQ(outcome.exitCode, 0);
                EXPECT_THAT(outcome.out, HasSubstr("Usage: " + name));
            } else {
                EXPECT_NE(outcome.exitCode, 0);
                EXPECT_THAT(outcome.err, HasSubstr("Usage: " + name));
            }
            EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
        }
    }
}

TEST(ContentPrograms, TextsAreAllCheckedBeforeAnyIsWritten) {
    // The texts lie in a folder apart from the working folder, which can therefore be expected to
    // stay empty. Two other entries come before the one that the error must name, and nothing may
    // have been written for them either.
    const support::TempFolder texts, folder;
    support::writeFile(texts.path("en.txt"), "quest.1 = Play\nlive.0 = Aim\nlive.4000000000 = Far\n");
    const Outcome outcome = runIn(folder.path(), KORVANE_TEXTS_PROGRAM, {texts.path(), "Tables.h", "assets"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_THAT(outcome.err, HasSubstr("live.4000000000"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

} // namespace
