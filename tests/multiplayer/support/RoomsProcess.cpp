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
constexpr auto kStartTimeout = 20s;

[[noreturn]] void becomeServer(int logFile) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(logFile, STDOUT_FILENO);
    execl(KORVANE_ROOMS_PROGRAM, "korvane-rooms", "--listen", "127.0.0.1:0", nullptr);
    _exit(EXIT_FAILURE);
}

} // namespace

// The log goes to a file, as a pipe would stall the server whenever nobody reads.
RoomsProcess::RoomsProcess() : m_logFile(memfd_create("rooms-log", MFD_CLOEXEC)), m_pid(fork()) {
    if (m_pid == 0)
        becomeServer(m_logFile);
    const auto endpoint = m_pid > 0 ? awaitEndpoint() : std::nullopt;
    if (!endpoint) {
        release();
        throw std::runtime_error("korvane-rooms did not start");
    }
    m_endpoint = *endpoint;
}

RoomsProcess::~RoomsProcess() {
    release();
}

std::string RoomsProcess::log() const {
    std::string text;
    char block[4096];
    for (ssize_t size; (size = pread(m_logFile, block, sizeof block, text.size())) > 0;)
        text.append(block, size);
    return text;
}

int RoomsProcess::stop(int signal) {
    if (m_pid <= 0)
        return -1;
    int status = 0;
    kill(m_pid, signal);
    const bool reaped = waitpid(m_pid, &status, 0) == m_pid;
    m_pid = -1;
    return reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<multiplayer::Endpoint> RoomsProcess::awaitEndpoint() const {
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = log();
        if (const auto end = text.find('\n'); end != std::string::npos && text.starts_with(kGreeting))
            return multiplayer::Endpoint::parse(text.substr(kGreeting.size(), end - kGreeting.size()));
        std::this_thread::sleep_for(2ms);
    }
    return std::nullopt;
}

void RoomsProcess::release() {
    stop(SIGKILL);
    close(m_logFile);
}
