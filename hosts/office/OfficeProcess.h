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
    // Starts program with args; the process inherits the descriptor inherit
    // (-1: none) and no other of this program's. Throws std::runtime_error
    // when it cannot be started.
    OfficeProcess(const std::string& program, const std::vector<std::string>& args, int inherit = -1);
    ~OfficeProcess();  // leaves a running office running
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;

    pid_t Id() const noexcept { return pid_; }
    // False once the process has ended (it is then reaped).
    bool Running();
    // How it ended ("exit status 3", "signal 9"); empty while it runs.
    std::string Ending() const { return ending_; }
    // Waits up to timeout for the end; true when it has ended.
    bool WaitForExit(std::chrono::milliseconds timeout);
    // Ends the whole process group at once.
    void Kill();

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    std::string ending_;
};

}  // namespace office
