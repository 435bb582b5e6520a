#include "hosts/builtin/server/CommandLine.h"

#include <algorithm>
#include <cctype>

namespace hosts::builtin::server {
namespace {

bool IsOption(std::string_view argument, std::string_view name) {
    // The length test comes first, so argument[0] is not read from an empty argument.
    if (argument.size() != name.size() + 1 || (argument[0] != '-' && argument[0] != '/')) return false;
    return std::equal(name.begin(), name.end(), argument.begin() + 1, [](char a, char b) {
        // tolower is undefined for most negative char values, hence the casts.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool HasOption(std::span<const std::string_view> arguments, std::string_view name) {
    return std::any_of(arguments.begin(), arguments.end(),
                       [name](std::string_view argument) { return IsOption(argument, name); });
}

}  // namespace

ServerMode ParseCommandLine(std::span<const std::string_view> arguments) {
    for (const std::string_view argument : arguments) {
        if (IsOption(argument, "Embedding") || IsOption(argument, "Automation")) return ServerMode::Serve;
        if (IsOption(argument, "RegServer"))
            return HasOption(arguments, "AllUsers") ? ServerMode::RegisterForAllUsers : ServerMode::Register;
        if (IsOption(argument, "UnregServer"))
            return HasOption(arguments, "AllUsers") ? ServerMode::UnregisterForAllUsers : ServerMode::Unregister;
    }
    return ServerMode::Unknown;
}

bool RunByInstaller(std::span<const std::string_view> arguments) {
    return HasOption(arguments, "Installer");
}

}  // namespace hosts::builtin::server
