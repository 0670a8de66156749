/*
 * Starts a program with its standard output on a pipe, and reads lines from it, waits for it or
 * ends it.
 */
#include "Process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace bench {
namespace {

[[noreturn]] void become(std::vector<std::string>& command, std::vector<std::string>& variables, int output,
                         const std::string& errorFile) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The copy made by dup2 survives exec, while the pipe's own ends close.
    dup2(output, STDOUT_FILENO);
    dup2(open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR), STDERR_FILENO);
    // putenv keeps the pointer, so the strings must last until exec.
    for (std::string& variable : variables)
        putenv(variable.data());
    std::vector<char*> arguments;
    for (std::string& word : command)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    // Reached when exec fails; skips the exit handlers inherited from the parent.
    _exit(EXIT_FAILURE);
}

} // namespace

Process::Process(std::vector<std::string> command, std::vector<std::string> variables, const std::string& errorFile)
    : m_strName(command.front()) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0 || (m_id = fork()) < 0)
        throw std::runtime_error("cannot start " + m_strName);
    if (m_id == 0)
        become(command, variables, ends[1], errorFile);
    // With this end left open, readLine() would wait forever after the program had ended.
    close(ends[1]);
    m_nOutput = ends[0];
}

Process::~Process() {
    if (m_id > 0) {
        kill(m_id, SIGTERM);
        waitpid(m_id, nullptr, 0);
    }
    close(m_nOutput);
}

std::string Process::readLine() {
    std::string line;
    for (char letter = 0; read(m_nOutput, &letter, 1) == 1; line += letter)
        if (letter == '\n')
            return line;
    throw std::runtime_error(m_strName + " did not start");
}

void Process::finish() {
    int status = -1;
    // The id is cleared before any throw, so the destructor does not signal a process already
    // waited for.
    waitpid(std::exchange(m_id, -1), &status, 0);
    if (status != 0)
        throw std::runtime_error(m_strName + " failed");
}

} // namespace bench
