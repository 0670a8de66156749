#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

// Another program, which is ended with this object at the latest.
class Process {
public:
    // `variables` are NAME=VALUE, and add to this process's own. Its error output goes to the file.
    explicit Process(std::vector<std::string> command, std::vector<std::string> variables = {},
                     const std::string& errorFile = "/dev/null");
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    pid_t id() const { return m_id; }
    // Waits for a line of its standard output. Throws when it ends without one.
    std::string readLine();
    // Waits for its end. Throws unless it succeeded.
    void finish();

private:
    std::string m_strName;
    pid_t m_id = -1;
    int m_nOutput = -1;
};

} // namespace bench
