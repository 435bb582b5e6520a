// The class object that COM hands the server's clients to: every client gets
// the one running application (as the real host gives one to all), a fresh
// one once the host has quit or every object of it has gone.
#pragma once

#include "hosts/builtin/Application.h"
#include "platform/ole/ComObject.h"
#include "platform/ole/OleAutomation.h"

namespace hosts::builtin::server {

class ServerLifetime;

class HostClassFactory final : public ComObject<IClassFactory, IID_IClassFactory> {
public:
    HostClassFactory(hosts::builtin::BackendMaker makeBackend, ServerLifetime& lifetime);

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppvObject) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
    ~HostClassFactory() override = default;

    hosts::builtin::BackendMaker makeBackend_;
    ServerLifetime& lifetime_;
};

}  // namespace hosts::builtin::server
