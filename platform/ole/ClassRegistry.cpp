// Apartments and classes: CoInitialize's per-thread count, the class registry
// that stands in for the system registry's CLSID and ProgID keys, and the
// two calls that read it.
#include "platform/ole/OleLayer.h"

#include "platform/ole/FailureCode.h"

#include <algorithm>
#include <exception>
#include <locale>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

thread_local unsigned initializeCount = 0;

// A registration in force, or one waiting for the registration that
// replaced it to end; the token tells the scoped registrations apart.
struct Entry {
    platform::ole::ClassRegistration registration;
    unsigned long long token;
};

struct Waiting {
    Entry entry;
    unsigned long long replacedBy;
};

struct Registry {
    std::mutex mutex;
    std::vector<Entry> classes;  // in force
    std::vector<Waiting> waiting;
    unsigned long long lastToken = 0;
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

bool SameProgId(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && UpperCase(a[i]) != UpperCase(b[i])) return false;
    return true;
}

bool Overlap(const platform::ole::ClassRegistration& a, const platform::ole::ClassRegistration& b) {
    return IsEqualCLSID(a.clsid, b.clsid) || SameProgId(a.progId, b.progId);
}

// Moves into `gone` the entries waiting for that registration, and those
// waiting for them in turn.
void TakeWaitingFor(Registry& registry, unsigned long long token, std::vector<Entry>& gone) {
    std::vector<unsigned long long> tokens{token};
    while (!tokens.empty()) {
        const unsigned long long by = tokens.back();
        tokens.pop_back();
        for (auto it = registry.waiting.begin(); it != registry.waiting.end();) {
            if (it->replacedBy != by) {
                ++it;
                continue;
            }
            tokens.push_back(it->entry.token);
            gone.push_back(std::move(it->entry));
            it = registry.waiting.erase(it);
        }
    }
}

// Puts an entry in force. What it overlaps waits for it to end, or, when
// nothing is to come back (a registration for the rest of the process), goes
// into `gone`.
void Enter(Registry& registry, Entry entry, bool restoreReplaced, std::vector<Entry>& gone) {
    // Room first: once entries move, nothing may fail halfway.
    registry.classes.reserve(registry.classes.size() + 1);
    if (restoreReplaced)
        registry.waiting.reserve(registry.waiting.size() + registry.classes.size());
    else
        gone.reserve(gone.size() + registry.classes.size());
    for (auto it = registry.classes.begin(); it != registry.classes.end();) {
        if (!Overlap(it->registration, entry.registration)) {
            ++it;
            continue;
        }
        if (restoreReplaced) {
            registry.waiting.push_back({std::move(*it), entry.token});
        } else {
            TakeWaitingFor(registry, it->token, gone);
            gone.push_back(std::move(*it));
        }
        it = registry.classes.erase(it);
    }
    registry.classes.push_back(std::move(entry));
}

// An entry whose replacement has ended comes back, unless a registration
// made since overlaps it: then it waits for that one.
void Restore(Registry& registry, Entry entry) {
    for (const Entry& current : registry.classes) {
        if (Overlap(current.registration, entry.registration)) {
            registry.waiting.push_back({std::move(entry), current.token});
            return;
        }
    }
    registry.classes.push_back(std::move(entry));
}

void End(Registry& registry, unsigned long long token, std::vector<Entry>& gone) {
    // Room first: once entries move, nothing may fail halfway.
    const auto replacedCount = static_cast<std::size_t>(std::count_if(
        registry.waiting.begin(), registry.waiting.end(), [&](const Waiting& w) { return w.replacedBy == token; }));
    std::vector<Entry> replaced;
    replaced.reserve(replacedCount);
    gone.reserve(gone.size() + 1);
    registry.classes.reserve(registry.classes.size() + replacedCount);
    registry.waiting.reserve(registry.waiting.size() + replacedCount);
    for (auto it = registry.waiting.begin(); it != registry.waiting.end();) {
        if (it->replacedBy == token) {
            replaced.push_back(std::move(it->entry));
            it = registry.waiting.erase(it);
        } else {
            ++it;
        }
    }
    const auto inForce = std::find_if(registry.classes.begin(), registry.classes.end(),
                                      [&](const Entry& entry) { return entry.token == token; });
    if (inForce != registry.classes.end()) {
        gone.push_back(std::move(*inForce));
        registry.classes.erase(inForce);
        for (Entry& entry : replaced) Restore(registry, std::move(entry));
        return;
    }
    // Itself replaced: what it replaced waits for its replacement instead.
    const auto waiting = std::find_if(registry.waiting.begin(), registry.waiting.end(),
                                      [&](const Waiting& w) { return w.entry.token == token; });
    if (waiting != registry.waiting.end()) {
        const unsigned long long by = waiting->replacedBy;
        gone.push_back(std::move(waiting->entry));
        registry.waiting.erase(waiting);
        for (Entry& entry : replaced) registry.waiting.push_back({std::move(entry), by});
    }
    // Otherwise it was unregistered, and what it replaced went with it.
}

}  // namespace

namespace platform::ole {

// The entries taken out are destroyed after the lock is let go: their
// factories may own objects whose destruction uses the layer.
ScopedClassRegistration::ScopedClassRegistration(ClassRegistration registration) {
    std::vector<Entry> gone;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const unsigned long long token = ++registry.lastToken;
    Enter(registry, Entry{std::move(registration), token}, true, gone);
    token_.Reset(token);
}

void ScopedClassRegistration::EndToken(unsigned long long token) noexcept {
    try {
        std::vector<Entry> gone;
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        End(registry, token, gone);
    } catch (...) {
        // Only memory can run out, and only before anything has moved: the
        // registration then stays in force.
    }
}

void RegisterClass(ClassRegistration registration) {
    std::vector<Entry> gone;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const unsigned long long token = ++registry.lastToken;
    Enter(registry, Entry{std::move(registration), token}, false, gone);
}

void UnregisterClass(REFCLSID clsid) {
    std::vector<Entry> gone;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (auto it = registry.classes.begin(); it != registry.classes.end();) {
        if (!IsEqualCLSID(it->registration.clsid, clsid)) {
            ++it;
            continue;
        }
        TakeWaitingFor(registry, it->token, gone);
        gone.push_back(std::move(*it));
        it = registry.classes.erase(it);
    }
}

}  // namespace platform::ole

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
        for (const Entry& entry : registry.classes) {
            if (SameProgId(entry.registration.progId, progId)) {
                *lpclsid = entry.registration.clsid;
                return S_OK;
            }
        }
    } catch (...) {
        // A function of the COM API: its callers take a code, never an exception.
        return platform::ole::CodeOfCurrentFailure(E_UNEXPECTED);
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
        std::optional<platform::ole::ClassFactory> factory;
        {
            Registry& registry = TheRegistry();
            std::lock_guard lock(registry.mutex);
            for (const Entry& current : registry.classes) {
                const platform::ole::ClassRegistration& entry = current.registration;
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
        // A function of the COM API: its callers take a code, never an exception.
        *ppv = nullptr;
        return platform::ole::CodeOfCurrentFailure(E_UNEXPECTED);
    }
}

}  // extern "C"
