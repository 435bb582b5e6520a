/*
 * Registers a class factory that hands a backend maker to CreateApplication; choice and window are
 * captured by value, since the maker is called after RegisterHosts has returned and its parameters
 * are gone.
 */
#include "hosts/selection/HostRegistration.h"

#include "rules/HostIdentity.h"

#include <utility>

namespace classes {

ole::ScopedClassRegistration RegisterHosts(HostChoice choice, BuiltInWindow window) {
    pphost::BackendMaker makeBackend = [choice, window] { return MakeHostBackend(choice, window); };
    return ole::ScopedClassRegistration({rules::kHostProgId, rules::kHostClsid, CLSCTX_LOCAL_SERVER,
                                         [makeBackend = std::move(makeBackend)](REFIID riid, void** ppv) {
                                             return pphost::CreateApplication(makeBackend, riid, ppv);
                                         }});
}

}  // namespace classes
