// The module's only exported symbols; everything else it carries stays its own.
#include "hosts/office/OfficePlugin.h"

#include "hosts/office/OfficeInstallation.h"

#include <dlfcn.h>
#include <filesystem>
#include <type_traits>

extern "C" {

__attribute__((visibility("default"))) bool SlideremoteOfficeInstalled() {
    return hosts::office::OfficeInstalled();
}

// A path the caller set in pageJobModule is kept. Otherwise dladdr names the file this function
// was loaded from, and the page job's module is taken from the same folder:
// /opt/x/slideremote-office.so gives /opt/x/slideremote-office-inside.so. If dladdr finds nothing,
// the path stays empty.
__attribute__((visibility("default"))) hosts::Backend* SlideremoteMakeOfficeBackend(
    const hosts::office::OfficeOptions& options) {
    hosts::office::OfficeOptions withPageJob = options;
    Dl_info self{};
    if (withPageJob.pageJobModule.empty() && dladdr(reinterpret_cast<void*>(&SlideremoteMakeOfficeBackend), &self) &&
        self.dli_fname)
        withPageJob.pageJobModule =
            (std::filesystem::path(self.dli_fname).parent_path() / hosts::office::kPageJobFile).string();
    return new hosts::office::OfficeBackend(withPageJob);
}

}  // extern "C"

// Names exported as extern "C" carry no types, so a signature that drifts from the header's is
// caught only here.
static_assert(std::is_same_v<decltype(SlideremoteOfficeInstalled), SlideremoteOfficeInstalledFn>);
static_assert(std::is_same_v<decltype(SlideremoteMakeOfficeBackend), SlideremoteMakeOfficeBackendFn>);
