/*
 * Starts korvane-drive again and again on one data folder, kills it after a random short time and
 * checks what the next launch loads. The commands come from a file and the answers through a pipe,
 * so the answers received tell how many videos were done. A kill may also fall after a save and
 * before its answer, so the checks allow one video more than the answers show.
 */
#include "core/SaveFiles.h"
#include "drive/Driver.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

using namespace testing;

namespace {

constexpr int kBatches = 4;
constexpr int kKillsPerBatch = 50;
constexpr int kLongestLifeMicroseconds = 20'000;

// Each watched video is saved twice: its count in one file, then its rubies in another.
constexpr int kVideoRubies = 30;
constexpr const char* kWatchVideo = "int d\nwait 0.12\n";
// kWatchVideo has two lines, and each is answered with one.
constexpr int kAnswersPerVideo = 2;
constexpr const char* kVideosKey = "eSaveKind_Firebase_AccrueInfo";

// A korvane-drive that reads its commands from a file.
class Program {
public:
    Program(const std::string& dataFolder, const std::string& commandFile) {
        int ends[2];
        // O_CLOEXEC keeps both pipe ends out of the started program; the copy that dup2 makes as
        // its standard output lacks the flag and stays open.
        if (pipe2(ends, O_CLOEXEC) != 0 || (m_pid = fork()) < 0)
            throw std::runtime_error("cannot start korvane-drive");
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(open(commandFile.c_str(), O_RDONLY), STDIN_FILENO);
            dup2(ends[1], STDOUT_FILENO);
            execl(KORVANE_DRIVE_PROGRAM, "korvane-drive", "--data", dataFolder.c_str(), nullptr);
            _exit(EXIT_FAILURE);
        }
        // With this end open the pipe would never report its end, and nextAnswer would wait
        // forever once the program is dead.
        close(ends[1]);
        m_pAnswers = fdopen(ends[0], "r");
    }
    ~Program() {
        kill();
        std::fclose(m_pAnswers);
    }

    // Empty at the end.
    std::string nextAnswer() {
        std::string line;
        for (int character; (character = std::fgetc(m_pAnswers)) != EOF && character != '\n';)
            line += static_cast<char>(character);
        return line;
    }

    // False when it had already ended.
    bool kill() {
        int status = 0;
        // Setting the pid to 0 makes a second call, such as the destructor's, do nothing; the
        // number may belong to another process once it has been waited for.
        const pid_t pid = std::exchange(m_pid, 0);
        return pid > 0 && ::kill(pid, SIGKILL) == 0 && waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) &&
               WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t m_pid = 0;
    std::FILE* m_pAnswers = nullptr;
};

class KilledWhileSaving : public TestWithParam<int> {
protected:
    KilledWhileSaving() {
        drive::Driver(
            {.settings = {.dataFolder = m_strData}, .player = drive::Player{.stagesCleared = 60, .rubies = 0}})
            .skipIntro();
        std::string commands = "state\n";
        // A program that ran out of commands would end on its own and make kill() false, so there
        // must be more of them than the longest life can use up.
        for (int video = 0; video < 10'000; ++video)
            commands += kWatchVideo;
        support::writeFile(m_strCommands, commands);
    }

    engine::Dictionary saved(const char* file) const { return engine::plist::read(m_strData + file).value(); }

    int videosSaved() const {
        const std::string counts = saved(save::kEtcFile)[kVideosKey];
        return counts.empty() ? 0 : std::stoi(counts.substr(counts.find(',') + 1));
    }

    // All that the videos do not change.
    auto restOfTheSave() const {
        engine::Dictionary values = saved(save::kGameFile);
        values.merge(saved(save::kEtcFile));
        values.erase("eSaveKind_Ruby");
        values.erase(kVideosKey);
        return std::pair(values, support::readFile(m_strData + save::kStageFile));
    }

    bool hasDraft() const {
        return std::ranges::any_of(std::filesystem::directory_iterator(m_strData),
                                   [](const auto& entry) { return entry.path().extension() == ".new"; });
    }

    static int rubiesIn(const std::string& state) {
        // Relies on JSON written without a space after the colon.
        constexpr std::string_view kField = "\"ruby\":";
        return std::stoi(state.substr(state.find(kField) + kField.size()));
    }

    support::TempFolder m_folder;
    std::string m_strData = m_folder.path("data/");
    std::string m_strCommands = m_folder.path("commands");
};

TEST_P(KilledWhileSaving, EachRestartHasTheLastStateOrTheOneBefore) {
    std::mt19937 chance(GetParam());
    const auto rest = restOfTheSave();
    int rubies = 0;
    int killsInsideAWrite = 0;
    // A busy machine may let a short life do nothing at all; lives then grow until one gets something done.
    int longestLife = kLongestLifeMicroseconds;

    for (int kills = 0;; ++kills) {
        const int videosBefore = videosSaved();
        Program game(m_strData, m_strCommands);
        const int loaded = rubiesIn(game.nextAnswer());
        ASSERT_THAT(loaded, AnyOf(rubies, rubies + kVideoRubies)) << "after kill " << kills;
        // Leaving only after the check means that the last kill is checked too: 50 kills take 51
        // launches.
        if (kills == kKillsPerBatch)
            break;

        std::this_thread::sleep_for(std::chrono::microseconds(chance() % longestLife));
        ASSERT_TRUE(game.kill());
        int answers = 0;
        while (!game.nextAnswer().empty())
            ++answers;

        // 7 answers are 3 videos: the seventh belongs to a video whose wait was cut off.
        const int videosDone = answers / kAnswersPerVideo;
        // 20,000 doubles to 40,000, 80,000 and so on, up to one second.
        longestLife =
            videosDone > 0 ? kLongestLifeMicroseconds : std::min(2 * longestLife, 50 * kLongestLifeMicroseconds);
        // With 60 loaded and 3 videos this is 150, and the next launch may show 150 or 180.
        rubies = loaded + videosDone * kVideoRubies;
        ASSERT_THAT(videosSaved() - videosBefore, AnyOf(videosDone, videosDone + 1));
        ASSERT_EQ(restOfTheSave(), rest);
        killsInsideAWrite += hasDraft();
    }
    std::printf("a draft lay in the folder after %d of %d kills\n", killsInsideAWrite, kKillsPerBatch);
    EXPECT_GT(rubies, 0) << "nothing was ever saved";
}

INSTANTIATE_TEST_SUITE_P(Batch, KilledWhileSaving, Range(0, kBatches));

} // namespace
