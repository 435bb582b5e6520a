// What our OLE Automation layer offers beyond the system's names: the class
// registry (the counterpart of the system registry's CLSID and ProgID keys)
// and counters that let tests prove nothing leaks. Not available on Windows.
#pragma once

#ifdef _WIN32
#error "OleLayer.h belongs to the OLE layer that stands in for COM where the system has none"
#endif

#include "platform/ole/OleAutomation.h"
#include "platform/ole/UniqueOwner.h"

#include <cstddef>
#include <functional>
#include <string>

namespace platform::ole {

// Makes a new object of a registered class and asks it for riid, as a class
// factory's CreateInstance does: S_OK with *ppv set, or a failure with *ppv null.
using ClassFactory = std::function<HRESULT(REFIID riid, void** ppv)>;

struct ClassRegistration {
    std::u16string progId;  // compared without regard to case, as the system does
    CLSID clsid;
    DWORD contexts;  // the CLSCTX_ values the class serves
    ClassFactory factory;
};

// A registration that lasts as long as this object: while it lives, its class
// replaces any earlier registration of the same ProgID or CLSID; when it goes,
// what it replaced is registered again. Registrations that overlap in time
// need not end in the order they were made.
class [[nodiscard]] ScopedClassRegistration {
public:
    ScopedClassRegistration() = default;
    explicit ScopedClassRegistration(ClassRegistration registration);

    // Ends the registration now; afterwards this object holds none.
    void Reset() noexcept { token_.Reset(); }

private:
    static void EndToken(unsigned long long token) noexcept;

    UniqueAny<unsigned long long, &ScopedClassRegistration::EndToken> token_;  // 0: none
};

// Registers a class for the rest of the process (as installing it registers
// it), replacing any earlier registration of the same ProgID or CLSID.
void RegisterClass(ClassRegistration registration);
// Removes the registration of that CLSID, if there is one; what it replaced
// does not come back.
void UnregisterClass(REFCLSID clsid);

// Live objects of the layer, for leak checks in tests.
std::size_t LiveBstrCount();
std::size_t LiveSafeArrayCount();

// Test hook: while set, SafeArrayCreate fails (returns null) as it does when
// memory is exhausted. Not for production code.
void SetSafeArrayCreateFailure(bool fail);

}  // namespace platform::ole
