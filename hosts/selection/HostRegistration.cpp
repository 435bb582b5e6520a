#include "hosts/selection/HostRegistration.h"

#include "rules/HostIdentity.h"

#include <utility>

namespace classes {

ole::ScopedClassRegistration RegisterHosts(HostChoice choice, BuiltInWindow window, THostCallWait wait) {
    pphost::BackendMaker makeBackend = [choice, window, wait = std::move(wait)] {
        return MakeHostBackend(choice, window, wait);
    };
    return ole::ScopedClassRegistration({rules::kHostProgId, rules::kHostClsid, CLSCTX_LOCAL_SERVER,
                                         [makeBackend = std::move(makeBackend)](REFIID riid, void** ppv) {
                                             return pphost::CreateApplication(makeBackend, riid, ppv);
                                         }});
}

}  // namespace classes
