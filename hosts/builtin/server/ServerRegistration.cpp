#include "hosts/builtin/server/ServerRegistration.h"

#include "hosts/builtin/server/HostClass.h"
#include "hosts/builtin/server/RegistryKey.h"

#include <array>

namespace hostserver {
namespace {

// The value by which a key says that this server wrote it: our class.
constexpr wchar_t kOwnerValue[] = L"RegisteredBy";
// A fresh mark of one registration, by which it is found in the system's view.
constexpr wchar_t kStampValue[] = L"RegistrationStamp";

// One place that holds classes, as a root key and the path to them.
struct Classes {
    HKEY root;
    std::wstring prefix;

    std::wstring ProgIdKey() const { return prefix + kHostProgId; }
    std::wstring ClassKey() const { return prefix + L"CLSID\\" + kHostClsidText; }
};

const Classes& UserClasses() {
    static const Classes classes{HKEY_CURRENT_USER, L"Software\\Classes\\"};
    return classes;
}
const Classes& MachineClasses() {
    static const Classes classes{HKEY_LOCAL_MACHINE, L"Software\\Classes\\"};
    return classes;
}
// What CLSIDFromProgID and CoCreateInstance read: on Windows the user's classes over the machine's.
const Classes& ClassesView() {
    static const Classes classes{HKEY_CLASSES_ROOT, L""};
    return classes;
}

enum class Holder { Nobody, Us, Another };

Holder ProgIdHolder(const Classes& classes) {
    const RegistryKey key = RegistryKey::Open(classes.root, classes.ProgIdKey());
    if (!key) return Holder::Nobody;
    const bool ours = key.ReadString(kOwnerValue) == kHostClsidText &&
                      ReadDefault(classes.root, classes.ProgIdKey() + L"\\CLSID") == kHostClsidText;
    return ours ? Holder::Us : Holder::Another;
}

bool ClassIsOurs(const Classes& classes) {
    return RegistryKey::Open(classes.root, classes.ClassKey()).ReadString(kOwnerValue) == kHostClsidText;
}

std::wstring ServerCommand(const std::wstring& exePath) {
    return L"\"" + exePath + L"\"";
}

std::wstring NewStamp() {
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid))) return std::to_wstring(GetTickCount64());
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

void WriteClass(const Classes& classes, const std::wstring& exePath, bool withProgId, const std::wstring& stamp) {
    DeleteKeyTree(classes.root, classes.ClassKey());  // ours: what an earlier run left goes
    const RegistryKey key = RegistryKey::Create(classes.root, classes.ClassKey());
    key.WriteString(nullptr, kHostDescription);
    key.WriteString(kOwnerValue, kHostClsidText);
    key.WriteString(kStampValue, stamp);
    RegistryKey::Create(classes.root, classes.ClassKey() + L"\\LocalServer32")
        .WriteString(nullptr, ServerCommand(exePath));
    if (withProgId)
        RegistryKey::Create(classes.root, classes.ClassKey() + L"\\ProgID").WriteString(nullptr, kHostProgId);
}

void WriteProgId(const Classes& classes) {
    DeleteKeyTree(classes.root, classes.ProgIdKey());  // only ever called where nobody or we hold it
    const RegistryKey key = RegistryKey::Create(classes.root, classes.ProgIdKey());
    key.WriteString(nullptr, kHostDescription);
    key.WriteString(kOwnerValue, kHostClsidText);
    RegistryKey::Create(classes.root, classes.ProgIdKey() + L"\\CLSID").WriteString(nullptr, kHostClsidText);
}

void WithdrawProgId(const Classes& classes) {
    if (ProgIdHolder(classes) == Holder::Us) DeleteKeyTree(classes.root, classes.ProgIdKey());
}

}  // namespace

ProgIdClaim RegisterServer(const std::wstring& exePath, RegistrationScope scope) {
    bool held = false;
    for (const Classes* classes : {&UserClasses(), &MachineClasses(), &ClassesView()})
        held = held || ProgIdHolder(*classes) == Holder::Another;

    const Classes& target = scope == RegistrationScope::AllUsers ? MachineClasses() : UserClasses();
    const std::wstring stamp = NewStamp();
    WriteClass(target, exePath, !held, stamp);
    if (held)
        WithdrawProgId(target);
    else
        WriteProgId(target);

    // A system that does not show the user's classes in its view (Wine) gets
    // the same entries in the view itself; Windows never comes here, nor does
    // a registration in the machine's classes.
    if (RegistryKey::Open(ClassesView().root, ClassesView().ClassKey()).ReadString(kStampValue) != stamp) {
        WriteClass(ClassesView(), exePath, !held, stamp);
        if (!held) WriteProgId(ClassesView());
    }
    if (held) WithdrawProgId(ClassesView());
    return held ? ProgIdClaim::HeldByAnother : ProgIdClaim::Registered;
}

void UnregisterServer() {
    for (const Classes* classes : {&UserClasses(), &MachineClasses(), &ClassesView()}) {
        WithdrawProgId(*classes);
        if (ClassIsOurs(*classes)) DeleteKeyTree(classes->root, classes->ClassKey());
    }
}

}  // namespace hostserver
