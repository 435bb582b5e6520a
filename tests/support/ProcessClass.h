// Windows only: a class of the test process under a ProgID, for as long as it
// lives. The ProgID key names the class; the class object, registered with
// CoRegisterClassObject for the contexts given, makes each new object by the
// factory. A ProgID that is registered already is refused
// (std::runtime_error): no test replaces another program's registration.
#pragma once

#include "platform/ole/OleAutomation.h"
#include "platform/ole/WindowsOwners.h"

#include <functional>
#include <string>

namespace testsupport {

class ProcessClass {
public:
    using Factory = std::function<HRESULT(REFIID riid, void** ppv)>;

    ProcessClass(REFCLSID clsid, std::wstring progId, DWORD contexts, Factory factory);
    ~ProcessClass();
    ProcessClass(const ProcessClass&) = delete;
    ProcessClass& operator=(const ProcessClass&) = delete;

private:
    std::wstring progId_;
    UniqueClassObjectCookie cookie_;  // none where the class object is not registered (COM was not open)
};

}  // namespace testsupport
