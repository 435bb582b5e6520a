// The class object's entry in COM's table of running servers, taken out when
// it goes (or earlier, by Revoke).
#pragma once

#include "platform/ole/OleAutomation.h"
#include "platform/ole/WindowsOwners.h"

namespace hosts::builtin::server {

class ClassObjectRegistration {
public:
    ClassObjectRegistration() noexcept = default;

    // One registration for every client (REGCLS_MULTIPLEUSE), for local
    // clients; COM holds its own reference to the class object.
    HRESULT Register(REFCLSID clsid, IUnknown* classObject);
    void Revoke() noexcept { cookie_.Reset(); }

private:
    UniqueClassObjectCookie cookie_;
};

}  // namespace hosts::builtin::server
