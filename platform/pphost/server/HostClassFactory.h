// The class object that COM hands the server's clients to: every client gets
// the one running application (as the real host gives one to all), a fresh
// one once the host has quit or every object of it has gone.
#pragma once

#include "Application.h"
#include "OleAutomation.h"

namespace hostserver {

class ServerLifetime;

class HostClassFactory final : public IClassFactory {
public:
    HostClassFactory(pphost::BackendMaker makeBackend, ServerLifetime& lifetime);
    HostClassFactory(const HostClassFactory&) = delete;
    HostClassFactory& operator=(const HostClassFactory&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppvObject) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
    ~HostClassFactory() = default;

    pphost::BackendMaker makeBackend_;
    ServerLifetime& lifetime_;
    ULONG references_ = 1;
};

}  // namespace hostserver
