// The module's only exported symbols; everything else it carries stays its own.
#include "hosts/office/OfficePlugin.h"

#include "hosts/office/OfficeInstallation.h"

#include <type_traits>

extern "C" {

__attribute__((visibility("default"))) bool SlideremoteOfficeInstalled() {
    return hosts::office::OfficeInstalled();
}

__attribute__((visibility("default"))) hosts::Backend* SlideremoteMakeOfficeBackend(
    const hosts::office::OfficeOptions& options) {
    return new hosts::office::OfficeBackend(options);
}

}  // extern "C"

static_assert(std::is_same_v<decltype(SlideremoteOfficeInstalled), SlideremoteOfficeInstalledFn>);
static_assert(std::is_same_v<decltype(SlideremoteMakeOfficeBackend), SlideremoteMakeOfficeBackendFn>);
