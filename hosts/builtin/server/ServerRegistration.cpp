#include "hosts/builtin/server/ServerRegistration.h"

#include "hosts/builtin/server/HostClass.h"
#include "hosts/registry/ProgIdHolder.h"
#include "hosts/registry/RegistryKey.h"

namespace hosts::builtin::server {
namespace {

using hosts::registry::Classes;
using hosts::registry::ClassesOf;
using hosts::registry::ClassesView;
using hosts::registry::DeleteKeyTree;
using hosts::registry::Holder;
using hosts::registry::HolderOf;
using hosts::registry::kOwnerValue;
using hosts::registry::kScopeUser;
using hosts::registry::kScopeValue;
using hosts::registry::MachineClasses;
using hosts::registry::ProgIdHolding;
using hosts::registry::RegistryKey;
using hosts::registry::ScopeName;
using hosts::registry::UserClasses;

// A fresh mark of one registration, by which it is found in the system's view.
constexpr wchar_t kStampValue[] = L"RegistrationStamp";

const std::wstring kProgId = kHostProgId;
const std::wstring kOwnProgId = kHostOwnProgId;
const std::wstring kClsid = kHostClsidText;

// The scope that wrote one of our keys: its value, or for a key from before
// there was one, the place's own (the user's classes are the user's).
std::wstring ScopeOfKey(const RegistryKey& key, const Classes& place) {
    if (auto scope = key.ReadString(kScopeValue)) return *scope;
    return place.root == UserClasses().root ? kScopeUser : hosts::registry::kScopeMachine;
}

// Whether the key at path in place says that the scope's registration of ours wrote it.
bool OursFor(const Classes& place, const std::wstring& path, RegistrationScope scope) {
    const RegistryKey key = RegistryKey::Open(place.root, path);
    return key && key.ReadString(kOwnerValue) == kClsid && ScopeOfKey(key, place) == ScopeName(scope);
}

std::wstring NewStamp() {
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid))) return std::to_wstring(GetTickCount64());
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

void Mark(const RegistryKey& key, RegistrationScope scope) {
    key.WriteString(kOwnerValue, kClsid);
    key.WriteString(kScopeValue, ScopeName(scope));
}

void WriteClass(const Classes& place, const std::wstring& exePath, RegistrationScope scope, const std::wstring& stamp) {
    DeleteKeyTree(place.root, place.ClassKey(kClsid));  // ours: what an earlier run left goes
    const RegistryKey key = RegistryKey::Create(place.root, place.ClassKey(kClsid));
    key.WriteString(nullptr, kHostDescription);
    Mark(key, scope);
    key.WriteString(kStampValue, stamp);
    RegistryKey::Create(place.root, place.ClassKey(kClsid) + L"\\LocalServer32")
        .WriteString(nullptr, L"\"" + exePath + L"\"");
    RegistryKey::Create(place.root, place.ClassKey(kClsid) + L"\\ProgID").WriteString(nullptr, kOwnProgId);
}

// Only ever called where nobody or we hold progId.
void WriteProgId(const Classes& place, const std::wstring& progId, RegistrationScope scope) {
    DeleteKeyTree(place.root, place.ProgIdKey(progId));
    const RegistryKey key = RegistryKey::Create(place.root, place.ProgIdKey(progId));
    key.WriteString(nullptr, kHostDescription);
    Mark(key, scope);
    RegistryKey::Create(place.root, place.ProgIdKey(progId) + L"\\CLSID").WriteString(nullptr, kClsid);
}

// Our key of progId goes where the scope wrote it; where another program has
// taken the key over since, only our values go from it.
void WithdrawProgId(const Classes& place, const std::wstring& progId, RegistrationScope scope) {
    const std::wstring path = place.ProgIdKey(progId);
    if (!OursFor(place, path, scope)) return;
    if (HolderOf(place, progId, kClsid).holder == Holder::Us) {
        DeleteKeyTree(place.root, path);
        return;
    }
    const RegistryKey key = RegistryKey::OpenForWriting(place.root, path);
    if (!key) return;
    key.DeleteValue(kOwnerValue);
    key.DeleteValue(kScopeValue);
}

void WithdrawClass(const Classes& place, RegistrationScope scope) {
    if (OursFor(place, place.ClassKey(kClsid), scope)) DeleteKeyTree(place.root, place.ClassKey(kClsid));
}

std::wstring ScopeText(RegistrationScope scope) {
    return scope == RegistrationScope::AllUsers ? L"for all users" : L"for the current user";
}

std::wstring ServerText(const ProgIdHolding& holding) {
    if (!holding.server.empty()) return holding.server;
    return holding.clsid.empty() ? L"no class" : L"class " + holding.clsid + L", no server";
}

// Why the scope may not take "PowerPoint.Application", or nothing where it may.
std::optional<std::wstring> Refusal(RegistrationScope scope, const ProgIdHolding& machine, const ProgIdHolding& user) {
    if (machine.holder == Holder::Program)
        return L"\"PowerPoint.Application\" belongs to another program (" + ServerText(machine) + L")";
    if (scope == RegistrationScope::AllUsers && machine.holder == Holder::BrokenProgram)
        return L"\"PowerPoint.Application\" is registered in the machine's classes to a program whose server file "
               L"is missing (" +
               ServerText(machine) +
               L"); that registration is not ours to change: /RegServer without /AllUsers lets a user's "
               L"programs reach the built-in host instead";
    if (user.holder == Holder::Program || user.holder == Holder::BrokenProgram)
        return L"\"PowerPoint.Application\" is registered in the current user's classes to another program (" +
               ServerText(user) + (user.holder == Holder::BrokenProgram ? L", its server file missing" : L"") +
               L"); that registration is not ours to change";
    return std::nullopt;
}

// A view that does not show the user's classes (Wine's) gets the user's
// registration written into it as well, marked as the user's, where it
// holds nothing of ours for all users: Windows never comes here.
std::wstring MirrorIntoView(const std::wstring& exePath, bool claim, const std::wstring& stamp) {
    const Classes& view = ClassesView();
    const RegistrationScope user = RegistrationScope::CurrentUser;
    if (RegistryKey::Open(view.root, view.ClassKey(kClsid)).ReadString(kStampValue) == stamp) return L"";
    const ProgIdHolding shown = HolderOf(view, kProgId, kClsid);
    const bool machineOurs = OursFor(view, view.ClassKey(kClsid), RegistrationScope::AllUsers);
    if (!machineOurs) {
        WriteClass(view, exePath, user, stamp);
        WriteProgId(view, kOwnProgId, user);
    }
    if (!claim) {
        WithdrawProgId(view, kProgId, user);
        return L"";
    }
    if (shown.holder == Holder::Nobody || (shown.holder == Holder::Us && OursFor(view, view.ProgIdKey(kProgId), user)))
        WriteProgId(view, kProgId, user);
    else if (shown.holder != Holder::Us)
        return L" This system's view of the classes does not show the user's, and there \"PowerPoint.Application\" "
               L"is another program's (" +
               ServerText(shown) + L"): its programs still find that one.";
    return L"";
}

}  // namespace

RegistrationResult RegisterServer(const std::wstring& exePath, RegistrationScope scope) {
    const ProgIdHolding machine = HolderOf(MachineClasses(), kProgId, kClsid);
    const ProgIdHolding user =
        scope == RegistrationScope::CurrentUser ? HolderOf(UserClasses(), kProgId, kClsid) : ProgIdHolding{};
    const std::optional<std::wstring> refusal = Refusal(scope, machine, user);

    const Classes& target = ClassesOf(scope);
    const std::wstring stamp = NewStamp();
    WriteClass(target, exePath, scope, stamp);
    WriteProgId(target, kOwnProgId, scope);
    if (refusal)
        WithdrawProgId(target, kProgId, scope);
    else
        WriteProgId(target, kProgId, scope);
    std::wstring note;
    if (scope == RegistrationScope::CurrentUser) note = MirrorIntoView(exePath, !refusal, stamp);

    if (refusal)
        return {ProgIdClaim::HeldByAnother, *refusal + L". The built-in host is registered " + ScopeText(scope) +
                                                L" as \"Slideremote.Host\" only." + note};
    std::wstring message = L"Registered the built-in host " + ScopeText(scope) +
                           L": \"PowerPoint.Application\" and \"Slideremote.Host\" start " + exePath + L".";
    if (machine.holder == Holder::BrokenProgram)
        message += L" The machine's registration of \"PowerPoint.Application\" names a server file that is missing (" +
                   ServerText(machine) + L"): it is no program, and it is left as it is.";
    return {ProgIdClaim::Registered, message + note};
}

std::wstring UnregisterServer(RegistrationScope scope) {
    bool found = false;
    for (const Classes* place : {&ClassesOf(scope), &ClassesView()}) {
        // The view of the machine's classes holds a user's registration only where it does not show the user's.
        if (place == &ClassesView() && scope == RegistrationScope::AllUsers) continue;
        for (const std::wstring& progId : {kProgId, kOwnProgId}) {
            found = found || OursFor(*place, place->ProgIdKey(progId), scope);
            WithdrawProgId(*place, progId, scope);
        }
        found = found || OursFor(*place, place->ClassKey(kClsid), scope);
        WithdrawClass(*place, scope);
    }
    return found ? L"Removed the built-in host's registration " + ScopeText(scope) + L"."
                 : L"The built-in host was not registered " + ScopeText(scope) + L": nothing to remove.";
}

}  // namespace hosts::builtin::server
