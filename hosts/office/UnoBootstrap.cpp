#include "hosts/office/UnoBootstrap.h"

#include "hosts/office/OfficeInstallation.h"

#include <cppuhelper/bootstrap.hxx>

#include <cstdlib>
#include <string>

namespace hosts::office {

using com::sun::star::uno::Reference;
using com::sun::star::uno::XComponentContext;

Reference<XComponentContext> LocalContext() {
    static Reference<XComponentContext>* context = [] {
        // Without it the bootstrap cannot find the office's type and service
        // registries, and the desktop's creation crashes.
        const std::string bootstrap = "vnd.sun.star.pathname:" + OfficeProgramFile("fundamentalrc");
        setenv("URE_BOOTSTRAP", bootstrap.c_str(), 1);
        return new Reference<XComponentContext>(cppu::defaultBootstrap_InitialComponentContext());
    }();
    return *context;
}

}  // namespace hosts::office
