// Apartments and classes: CoInitialize's per-thread count, the class registry
// that stands in for the system registry's CLSID and ProgID keys, and the
// two calls that read it.
#include "OleLayer.h"

#include <exception>
#include <locale>
#include <mutex>
#include <new>
#include <optional>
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

// Unicode's simple case mapping, whatever the program's own locale: the
// system registry compares key names without regard to case in any script.
const std::locale* UnicodeCase() {
    static const std::locale* const unicode = []() -> const std::locale* {
        try {
            return new std::locale("C.UTF-8");
        } catch (const std::exception&) {
            return nullptr;  // ASCII case alone, below
        }
    }();
    return unicode;
}

char16_t UpperCase(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
    if ((c >= 0xD800 && c <= 0xDFFF) || UnicodeCase() == nullptr) return c;
    const wchar_t upper = std::toupper(static_cast<wchar_t>(c), *UnicodeCase());
    // A mapping out of the BMP (none in simple case mapping) leaves the character.
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

bool SameProgId(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && UpperCase(a[i]) != UpperCase(b[i])) return false;
    return true;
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
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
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
    } catch (const std::bad_alloc&) {
        *ppv = nullptr;
        return E_OUTOFMEMORY;
    } catch (...) {
        *ppv = nullptr;
        return E_UNEXPECTED;
    }
}

}  // extern "C"
