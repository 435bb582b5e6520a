/*
 * Registers a class factory that passes its backend maker to CreateApplication. The overload
 * without arguments supplies MakeHostBackend, so the choice of host is made when the maker is
 * called, not at registration; the maker is moved into the factory, which owns it.
 */
#include "HostRegistration.h"

#include "HostSelection.h"

#include <utility>

namespace classes {
namespace {

// {E6F7F56F-9347-48B4-AC86-B0CD26360A81}: our own class, not the real host's.
constexpr CLSID kHostClsid = {0xE6F7F56F, 0x9347, 0x48B4, {0xAC, 0x86, 0xB0, 0xCD, 0x26, 0x36, 0x0A, 0x81}};

}  // namespace

ole::ScopedClassRegistration RegisterHosts(pphost::BackendMaker makeBackend) {
    return ole::ScopedClassRegistration({u"PowerPoint.Application", kHostClsid, CLSCTX_LOCAL_SERVER,
                                         [makeBackend = std::move(makeBackend)](REFIID riid, void** ppv) {
                                             return pphost::CreateApplication(makeBackend, riid, ppv);
                                         }});
}

ole::ScopedClassRegistration RegisterHosts() {
    return RegisterHosts(&MakeHostBackend);
}

}  // namespace classes
