#include "hosts/builtin/server/ClassObjectRegistration.h"

namespace hosts::builtin::server {

HRESULT ClassObjectRegistration::Register(REFCLSID clsid, IUnknown* classObject) {
    Revoke();
    DWORD cookie = 0;
    const HRESULT result = CoRegisterClassObject(clsid, classObject, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    if (SUCCEEDED(result)) cookie_.Reset(cookie);
    return result;
}

}  // namespace hosts::builtin::server
