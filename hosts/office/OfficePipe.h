// The office's pipes and the sockets they leave: the pipe this program talks
// over, with a name nobody can guess, and the office's own one for its single
// instance. LibreOffice puts both in the temporary folder as sockets
// OSL_PIPE_<uid>_<name>, their access left to the umask it runs with (077:
// the user's alone), and removes them only when it ends in order.
#pragma once

#include <filesystem>
#include <string>

namespace hosts::office {

// A new pipe name, from the system's random numbers.
std::string NewPipeName();
// Whether name is one NewPipeName makes.
bool IsPipeName(const std::string& name);
// The socket of the pipe name.
std::filesystem::path PipeSocket(const std::string& name);
// The socket of the single instance that an office running on profile makes.
std::filesystem::path InstanceSocket(const std::filesystem::path& profile);
// Why an office of this user could not keep its pipes to the user alone, or
// empty. LibreOffice opens the sockets of a user the system has no account
// entry for to everyone (mode 0777, whatever the umask).
std::string WhyPipesCannotBePrivate();
// Removes file when it is a socket of this user's (never another user's
// file, never through a symbolic link); safe to call in a forked child.
void RemoveOwnSocket(const char* file) noexcept;

}  // namespace hosts::office
