#include "hosts/builtin/server/HostClassFactory.h"

#include "hosts/builtin/server/ServerLifetime.h"

#include <utility>

namespace hosts::builtin::server {

HostClassFactory::HostClassFactory(hosts::builtin::BackendMaker makeBackend, ServerLifetime& lifetime)
    : makeBackend_(std::move(makeBackend)), lifetime_(lifetime) {}

HRESULT HostClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // A server on its way out takes no one: COM starts a new one for the client.
    if (lifetime_.Stopping()) return CO_E_SERVER_STOPPING;
    return hosts::builtin::CreateApplication(makeBackend_, riid, ppvObject);
}

HRESULT HostClassFactory::LockServer(BOOL lock) {
    if (lock)
        lifetime_.Lock();
    else
        lifetime_.Unlock();
    return S_OK;
}

}  // namespace hosts::builtin::server
