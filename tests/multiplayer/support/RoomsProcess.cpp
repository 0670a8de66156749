/*
 * Starts the server program as a child process, reads from its log where it listens and which key
 * it has, and ends it again. The constructor forks, then `awaitStart` polls the log until both
 * lines are there, the child has ended or time runs out. In the parent, `m_pid` is positive only
 * while there is a child left to reap, which `stop` and `release` rely on.
 */
#include "RoomsProcess.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr std::string_view kGreeting = "listening on ";
constexpr std::string_view kIdentity = "identity key ";
constexpr auto kStartTimeout = 20s;

// The log file is close-on-exec, but the copy that `dup2` makes is not, so standard output stays
// open in the server. `execl` returns only when it fails, and `_exit` then ends the child without
// running the test's own exit handlers.
[[noreturn]] void becomeServer(int logFile, const char* dataFolder) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(logFile, STDOUT_FILENO);
    execl(KORVANE_ROOMS_PROGRAM, "korvane-rooms", "--listen", "127.0.0.1:0", "--data", dataFolder, nullptr);
    _exit(EXIT_FAILURE);
}

// Returns a path inside the new folder that does not exist yet. `release` deletes the parent of
// that path, so the two must stay in step.
std::filesystem::path newFolder() {
    std::string folder = (std::filesystem::temp_directory_path() / "rooms-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        throw std::runtime_error("cannot make a data folder for korvane-rooms");
    return std::filesystem::path(folder) / "data";
}

} // namespace

// The log goes to a file, as a pipe would stall the server whenever nobody reads.
RoomsProcess::RoomsProcess(std::filesystem::path dataFolder)
    : m_ownsFolder(dataFolder.empty()), m_dataFolder(m_ownsFolder ? newFolder() : std::move(dataFolder)) {
    m_logFile = memfd_create("rooms-log", MFD_CLOEXEC);
    m_pid = fork();
    if (m_pid == 0)
        becomeServer(m_logFile, m_dataFolder.c_str());
    if (m_pid <= 0 || !awaitStart()) {
        release();
        throw std::runtime_error("korvane-rooms did not start: " + log());
    }
}

RoomsProcess::~RoomsProcess() {
    release();
}

std::string RoomsProcess::log() const {
    std::string text;
    char block[4096];
    // The server's standard output shares its file offset with `m_logFile`. `pread` leaves that
    // offset alone, while `read` would move the place where the server writes next.
    for (ssize_t size; (size = pread(m_logFile, block, sizeof block, text.size())) > 0;)
        text.append(block, size);
    return text;
}

int RoomsProcess::stop(int signal) {
    // A pid of -1 given to `kill` would signal every process that the user may signal.
    if (m_pid <= 0)
        return -1;
    int status = 0;
    kill(m_pid, signal);
    const bool reaped = waitpid(m_pid, &status, 0) == m_pid;
    m_pid = -1;
    return reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Lines of the server's own precede the greeting when it makes its key.
bool RoomsProcess::awaitStart() {
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    const auto after = [](const std::string& text, std::string_view start) -> std::optional<std::string> {
        const auto at = text.starts_with(start) ? 0 : text.find("\n" + std::string(start));
        if (at == std::string::npos)
            return std::nullopt;
        const auto from = at + (at == 0 ? 0 : 1) + start.size();
        const auto end = text.find('\n', from);
        return end == std::string::npos ? std::nullopt : std::optional(text.substr(from, end - from));
    };
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = log();
        const auto endpoint = after(text, kGreeting);
        const auto key = after(text, kIdentity);
        if (endpoint && key) {
            const auto parsedEndpoint = multiplayer::Endpoint::parse(*endpoint);
            const auto parsedKey = multiplayer::parsePublicKey(*key);
            if (!parsedEndpoint || !parsedKey)
                return false;
            m_endpoint = *parsedEndpoint;
            m_identityKey = *parsedKey;
            m_greeting = text.substr(0, text.find(*key) + key->size() + 1);
            return true;
        }
        // One that ended, refusing to start, says why in its log.
        if (int status = 0; waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

void RoomsProcess::release() {
    // This waits until the server is gone, so that it cannot write into the folder while that is
    // being removed.
    stop(SIGKILL);
    close(m_logFile);
    std::error_code ignored;
    if (m_ownsFolder)
        std::filesystem::remove_all(m_dataFolder.parent_path(), ignored);
}
