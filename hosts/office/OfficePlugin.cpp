// The module's only exported symbols; everything else it carries stays its own.
#include "hosts/office/OfficePlugin.h"

#include "hosts/office/OfficeInstallation.h"

#include <type_traits>

extern "C" {

__attribute__((visibility("default"))) bool SlideremoteOfficeInstalled() {
    return office::OfficeInstalled();
}

__attribute__((visibility("default"))) pphost::Backend* SlideremoteMakeOfficeBackend(
    const office::OfficeOptions& options) {
    return new office::OfficeBackend(options);
}

}  // extern "C"

static_assert(std::is_same_v<decltype(SlideremoteOfficeInstalled), SlideremoteOfficeInstalledFn>);
static_assert(std::is_same_v<decltype(SlideremoteMakeOfficeBackend), SlideremoteMakeOfficeBackendFn>);
