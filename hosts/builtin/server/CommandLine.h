// What the server was started to do, from its command line.
#pragma once

#include <span>
#include <string_view>

namespace hostserver {

enum class ServerMode {
    Serve,                // -Embedding (or /Automation): started by COM for a client
    Register,             // /RegServer
    RegisterForAllUsers,  // /RegServer /AllUsers: as an installer for the machine does
    Unregister,           // /UnregServer
    Unknown,              // anything else, or nothing
};

// Options start with "-" or "/" and are matched without regard to case; the
// first one that is known decides. /AllUsers goes with /RegServer only.
ServerMode ParseCommandLine(std::span<const std::string_view> arguments);

}  // namespace hostserver
