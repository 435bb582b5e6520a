// What the server was started to do, from its command line.
#pragma once

#include <span>
#include <string_view>

namespace hosts::builtin::server {

enum class ServerMode {
    Serve,                  // -Embedding (or /Automation): started by COM for a client
    Register,               // /RegServer: for the current user
    RegisterForAllUsers,    // /RegServer /AllUsers: as an installer for the machine does
    Unregister,             // /UnregServer: the current user's registration
    UnregisterForAllUsers,  // /UnregServer /AllUsers: the machine's, as its installer removes it
    Unknown,                // anything else, or nothing
};

// Options start with "-" or "/" and are matched without regard to case; the
// first one that is known decides. /AllUsers goes with /RegServer and /UnregServer.
ServerMode ParseCommandLine(std::span<const std::string_view> arguments);

// /Installer beside /RegServer: the installer's run, for which a ProgID left
// to another program is done (our class is registered all the same), since
// an installer takes any other exit code for a failure.
bool RunByInstaller(std::span<const std::string_view> arguments);

// The server's exit codes.
enum ExitCode : int {
    kExitDone = 0,      // registered, or removed; or a client served
    kExitFailed = 1,    // the registry refused, or COM did not start
    kExitNoClient = 2,  // started by hand, without a known option: nothing to do
    kExitDeclined = 3,  // registered under its own ProgID only: another program keeps "PowerPoint.Application"
};

}  // namespace hosts::builtin::server
