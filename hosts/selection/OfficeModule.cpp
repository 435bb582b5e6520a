/*
 * Finds the office module, loads it and makes backends through its two entry points.
 * LoadOfficeModule walks the candidate paths and returns either a module with both entry points or
 * one with a failure text, and InstalledOfficeModule keeps that result for the process.
 * MakeBackend calls through the loaded pointer, so Loaded must be true before it is used.
 */
#include "hosts/selection/OfficeModule.h"

#include "hosts/builtin/MemoryBackend.h"
#include "platform/vcl/ExecutablePath.h"

#include <dlfcn.h>
#include <cstdio>
#include <filesystem>

namespace hosts::selection {

std::unique_ptr<hosts::Backend> OfficeModule::MakeBackend(hosts::office::OfficeOptions options) const {
    // Overwrites whatever scheme the caller set, so the office host gets the same standard scheme
    // as the built-in one.
    options.standardScheme = hosts::builtin::MemoryBackend::kStandardScheme;
    try {
        return std::unique_ptr<hosts::Backend>(makeBackend(options));
    } catch (const hosts::HostError& error) {
        ReportStartFailure(error.Description());
        throw;
    }
}

void ReportStartFailure(std::string description) {
    if (description.empty()) description = "the presentation host did not start";
    // Line breaks become blanks to keep the report on one line.
    for (char& c : description)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "slideremote: %s\n", description.c_str());
}

std::vector<std::string> OfficeModuleCandidates() {
    // The install's folder for it, relative to the executable's (CMake's
    // SLIDEREMOTE_MODULE_DIR from BINDIR: ../lib/<multiarch>/slideremote).
    constexpr const char* kModuleDir = SLIDEREMOTE_MODULE_DIR_FROM_BINDIR;
    std::vector<std::string> candidates;
    const std::filesystem::path self = ExecutablePath();
    // An empty path leaves the list empty, and loading then fails with "is not installed" and no
    // places named.
    if (!self.empty())
        candidates.push_back((self.parent_path() / kModuleDir / hosts::office::kPluginFile).lexically_normal());
    return candidates;
}

OfficeModule LoadOfficeModule(const std::vector<std::string>& candidates) {
    OfficeModule module;
    std::string looked;
    for (const std::string& path : candidates) {
        // With an error code, exists does not throw on a path that cannot be examined; it counts
        // as absent.
        std::error_code error;
        if (!std::filesystem::exists(path, error)) {
            looked += (looked.empty() ? "" : ", ") + path;
            continue;
        }
        // Local: the module's symbols (the office's libraries among them)
        // stay out of the program's way. Never unloaded: the backends it
        // makes, and the type information of their exceptions, live in it.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            // The first failure is kept, so a later candidate does not hide it. A later success
            // returns found, whose failure text is empty.
            if (module.failure.empty()) module.failure = why ? why : path + ": cannot be loaded";
            continue;
        }
        OfficeModule found;
        found.installed =
            reinterpret_cast<SlideremoteOfficeInstalledFn*>(dlsym(handle, hosts::office::kInstalledEntry));
        found.makeBackend =
            reinterpret_cast<SlideremoteMakeOfficeBackendFn*>(dlsym(handle, hosts::office::kMakeBackendEntry));
        if (found.Loaded()) return found;
        if (module.failure.empty()) module.failure = path + ": not the office host's module";
    }
    // Still empty here means that no candidate existed, so the message lists the paths tried.
    if (module.failure.empty())
        module.failure = std::string(hosts::office::kPluginFile) + " is not installed" +
                         (looked.empty() ? std::string() : " (looked for " + looked + ")");
    return module;
}

const OfficeModule& InstalledOfficeModule() {
    // A failed load is kept as well: a module installed later is not seen until the program starts
    // again.
    static const OfficeModule module = LoadOfficeModule(OfficeModuleCandidates());
    return module;
}

}  // namespace hosts::selection
