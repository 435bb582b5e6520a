// Loading the office host's module (slideremote-office.so) at run time, so
// that the program links none of LibreOffice's libraries.
#pragma once

#include "hosts/office/OfficePlugin.h"

#include <memory>
#include <string>
#include <vector>

namespace hosts::selection {

// The module's entry points, or why it could not be loaded.
struct OfficeModule {
    SlideremoteOfficeInstalledFn* installed = nullptr;
    SlideremoteMakeOfficeBackendFn* makeBackend = nullptr;
    std::string failure;  // empty once loaded

    bool Loaded() const { return installed && makeBackend; }
    // Whether the module says LibreOffice Impress is installed.
    bool OfficeInstalled() const { return Loaded() && installed(); }
    // A new office backend (the standard scheme filled in); throws
    // hosts::HostError when the office cannot start, after writing why to
    // stderr: CoCreateInstance passes on only the code.
    std::unique_ptr<hosts::Backend> MakeBackend(hosts::office::OfficeOptions options = {}) const;
};

// Writes why the presentation host could not start to stderr, in one line.
void ReportStartFailure(std::string description);

// Where the module is looked for: ../lib/<multiarch>/slideremote beside the executable's
// folder, the installed layout and the build tree's alike. Never a path of
// the build tree: an installed program must not load a build's module.
std::vector<std::string> OfficeModuleCandidates();

// Loads the first of the paths that exists and carries both entry points;
// never unloads it. On failure, `failure` has the loader's own words.
OfficeModule LoadOfficeModule(const std::vector<std::string>& candidates);

// The module from OfficeModuleCandidates(), loaded on first use.
const OfficeModule& InstalledOfficeModule();

}  // namespace hosts::selection
