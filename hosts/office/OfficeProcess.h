// The office's process, and the small guard process that watches it for this
// program. The office runs in a process group of its own (soffice is a script
// whose oosplash starts the office proper, soffice.bin, as its child), with
// umask 077, so that every file it makes for us is its user's alone, and with
// its output kept away from the terminal.
//
// The guard is the office's parent. It ends the whole group when this program
// ends by any road (kill -9 included: it sees its end of a socket close), unless
// the office was left to its user; it reaps the office, removes the files the
// office leaves behind when it dies (its pipes' sockets) and tells this program
// how the office ended. The guard is no child of this program, so nothing of the
// office is ever left a zombie here.
#pragma once

#include "platform/ole/PosixOwners.h"

#include <sys/types.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace hosts::office {

class OfficeProcess {
public:
    // Starts program with args; the process inherits the descriptor inherit
    // (-1: none) and no other of this program's. leftovers: files the office
    // makes and leaves when it is killed, removed once it has ended when they
    // are still this user's own sockets. Throws std::runtime_error when it
    // cannot be started.
    OfficeProcess(const std::string& program, const std::vector<std::string>& args, int inherit = -1,
                  const std::vector<std::filesystem::path>& leftovers = {});
    // Ends a running office, unless it was left to its user.
    ~OfficeProcess();
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;

    // The office's process, also its process group.
    pid_t Id() const noexcept { return pid_; }
    // False once the process has ended (it is then reaped).
    bool Running();
    // How it ended ("exit status 3", "signal 9"); empty while it runs.
    std::string Ending() const { return ending_; }
    // Waits up to timeout for the end; true when it has ended.
    bool WaitForExit(std::chrono::milliseconds timeout);
    // Ends the whole process group at once.
    void Kill();
    // From now on the office is its user's: it stays when this program ends.
    void LeaveToUser();

private:
    void Tell(char word);

    pid_t pid_ = -1;
    UniqueFd guard_;  // this program's end of the socket to the guard
    std::string heard_;
    bool ended_ = false;
    std::string ending_;
};

}  // namespace hosts::office
