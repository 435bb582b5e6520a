/*
 * Keeps at most one class object registered with COM: Register first revokes the earlier entry,
 * and Revoke does nothing when none is held.
 */
#include "ClassObjectRegistration.h"

namespace hostserver {

HRESULT ClassObjectRegistration::Register(REFCLSID clsid, IUnknown* classObject) {
    Revoke();
    const HRESULT result = CoRegisterClassObject(clsid, classObject, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
    registered_ = SUCCEEDED(result);
    return result;
}

void ClassObjectRegistration::Revoke() noexcept {
    if (!registered_) return;
    registered_ = false;
    CoRevokeClassObject(cookie_);
}

}  // namespace hostserver
