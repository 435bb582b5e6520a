// Apartments and classes: CoInitialize's per-thread count, the class registry
// that stands in for the system registry's CLSID and ProgID keys, and the
// two calls that read it.
#include "OleLayer.h"

#include "AsciiCase.h"
#include "FailureCode.h"

#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

thread_local unsigned initializeCount = 0;

struct Registry {
    std::mutex mutex;
    std::vector<ole::ClassRegistration> classes;
};

// Built on first use, so that classes can register themselves from static
// initialisers in any translation unit; never destroyed, so that a
// registration made or removed during static destruction still finds it.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

bool SameProgId(std::u16string_view a, std::u16string_view b) {
    return rules::SameIgnoringAsciiCase(a, b);
}

}  // namespace

namespace ole {

void RegisterClass(ClassRegistration registration) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.classes, [&](const ClassRegistration& existing) {
        return IsEqualCLSID(existing.clsid, registration.clsid) || SameProgId(existing.progId, registration.progId);
    });
    registry.classes.push_back(std::move(registration));
}

void UnregisterClass(REFCLSID clsid) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.classes,
                  [&](const ClassRegistration& existing) { return IsEqualCLSID(existing.clsid, clsid); });
}

}  // namespace ole

extern "C" {

HRESULT CoInitialize(LPVOID) {
    // Each call, whichever it returns, is balanced by one CoUninitialize.
    return initializeCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (initializeCount > 0) --initializeCount;
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
    if (lpszProgID == nullptr || lpclsid == nullptr) return E_INVALIDARG;
    try {
        const std::u16string progId(lpszProgID);
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        for (const ole::ClassRegistration& entry : registry.classes) {
            if (SameProgId(entry.progId, progId)) {
                *lpclsid = entry.clsid;
                return S_OK;
            }
        }
    } catch (...) {
        return rules::CodeOfCurrentFailure(E_UNEXPECTED);
    }
    return CO_E_CLASSSTRING;
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (initializeCount == 0) return CO_E_NOTINITIALIZED;
    if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;

    try {
        // The factory runs outside the lock: it may itself create objects or
        // register classes.
        std::optional<ole::ClassFactory> factory;
        {
            Registry& registry = TheRegistry();
            std::lock_guard lock(registry.mutex);
            for (const ole::ClassRegistration& entry : registry.classes) {
                if (IsEqualCLSID(entry.clsid, rclsid) && (entry.contexts & dwClsContext) != 0 && entry.factory) {
                    factory = entry.factory;
                    break;
                }
            }
        }
        if (!factory) return REGDB_E_CLASSNOTREG;
        const HRESULT hr = (*factory)(riid, ppv);
        if (FAILED(hr)) *ppv = nullptr;  // a failure never hands out an object
        return hr;
    } catch (...) {
        *ppv = nullptr;
        return rules::CodeOfCurrentFailure(E_UNEXPECTED);
    }
}

}  // extern "C"
