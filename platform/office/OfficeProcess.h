// The office's process: started in a process group of its own, with its
// output kept away from the terminal, so that it can be waited for and, when
// it will not end, killed as a whole (soffice is a script that starts the
// office proper as its child).
#pragma once

#include <sys/types.h>
#include <chrono>
#include <string>
#include <vector>

namespace office {

class OfficeProcess {
public:
    // Starts program with args; throws std::runtime_error when it cannot be started.
    OfficeProcess(const std::string& program, const std::vector<std::string>& args);
    ~OfficeProcess();  // leaves a running office running
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;

    pid_t Id() const noexcept { return pid_; }
    // False once the process has ended (it is then reaped).
    bool Running();
    // Waits up to timeout for the end; true when it has ended.
    bool WaitForExit(std::chrono::milliseconds timeout);
    // Ends the whole process group at once.
    void Kill();

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

}  // namespace office
