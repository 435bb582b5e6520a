// The class object's entry in COM's table of running servers, taken out when
// it goes (or earlier, by Revoke).
#pragma once

#include "OleAutomation.h"

namespace hostserver {

class ClassObjectRegistration {
public:
    ClassObjectRegistration() noexcept = default;
    ~ClassObjectRegistration() { Revoke(); }
    ClassObjectRegistration(const ClassObjectRegistration&) = delete;
    ClassObjectRegistration& operator=(const ClassObjectRegistration&) = delete;

    // One registration for every client (REGCLS_MULTIPLEUSE), for local
    // clients; COM holds its own reference to the class object.
    HRESULT Register(REFCLSID clsid, IUnknown* classObject);
    void Revoke() noexcept;

private:
    DWORD cookie_ = 0;
    bool registered_ = false;
};

}  // namespace hostserver
