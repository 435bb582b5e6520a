/*
 * Joins the host choice to the class registration: a creation request hands CreateApplication a
 * maker that chooses the backend when it is called, not at registration.
 */
#include "hosts/selection/HostRegistration.h"

#include "rules/HostIdentity.h"

#include <utility>

namespace hosts::selection {

platform::ole::ScopedClassRegistration RegisterHosts(HostChoice choice, BuiltInWindow window, THostCallWait wait) {
    // Holds its own copies of the arguments, since it runs after this function has returned.
    hosts::builtin::BackendMaker makeBackend = [choice, window, wait = std::move(wait)] {
        return MakeHostBackend(choice, window, wait);
    };
    return platform::ole::ScopedClassRegistration({rules::kHostProgId, rules::kHostClsid, CLSCTX_LOCAL_SERVER,
                                                   [makeBackend = std::move(makeBackend)](REFIID riid, void** ppv) {
                                                       return hosts::builtin::CreateApplication(makeBackend, riid, ppv);
                                                   }});
}

}  // namespace hosts::selection
