// Loading the office host's module (slideremote-office.so) at run time, so
// that the program links none of LibreOffice's libraries.
#pragma once

#include "OfficePlugin.h"

#include <memory>
#include <string>
#include <vector>

namespace classes {

// The module's entry points, or why it could not be loaded.
struct OfficeModule {
    SlideremoteOfficeInstalledFn* installed = nullptr;
    SlideremoteMakeOfficeBackendFn* makeBackend = nullptr;
    std::string failure;  // empty once loaded

    bool Loaded() const { return installed && makeBackend; }
    // Whether the module says LibreOffice Impress is installed.
    bool OfficeInstalled() const { return Loaded() && installed(); }
    // A new office backend; throws pphost::HostError when the office cannot start.
    std::unique_ptr<pphost::Backend> MakeBackend() const;
};

// Where the module is looked for, in order: ../lib/slideremote beside the
// executable's folder (the installed layout, and the build tree's for the
// program), then where the build put it.
std::vector<std::string> OfficeModuleCandidates();

// Loads the first of the paths that exists and carries both entry points;
// never unloads it. On failure, `failure` has the loader's own words.
OfficeModule LoadOfficeModule(const std::vector<std::string>& candidates);

// The module from OfficeModuleCandidates(), loaded on first use.
const OfficeModule& InstalledOfficeModule();

}  // namespace classes
