// /RegServer and /UnregServer in the registry of this prefix, each scope on
// its own: the server's class under its own ProgID always,
// "PowerPoint.Application" only where no real program holds it, and on
// removal only what that scope's registration wrote. Another program's keys
// are compared whole, before and after.
#include "hosts/builtin/server/CommandLine.h"
#include "hosts/builtin/server/HostClass.h"
#include "hosts/registry/RegistryKey.h"
#include "platform/ole/WindowsOwners.h"
#include "tests/comserver/HostServerTest.h"
#include "tests/comserver/ServerProcesses.h"
#include "tests/support/UnderWine.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace comservertest {
namespace {

using hosts::registry::DeleteKeyTree;
using hosts::registry::ReadDefault;
using hosts::registry::RegistryKey;

// Another presentation program's class, as its installer registers it.
constexpr wchar_t kOtherClsid[] = L"{5A3C2F7E-0D41-4B8E-9C6A-1F2E3D4C5B6A}";
const std::wstring kClasses = L"Software\\Classes\\";
const std::wstring kProgIdKey = kClasses + L"PowerPoint.Application";
const std::wstring kOwnProgIdKey = kClasses + hosts::builtin::server::kHostOwnProgId;
const std::wstring kOurClassKey = kClasses + L"CLSID\\" + hosts::builtin::server::kHostClsidText;
const std::wstring kOtherClassKey = kClasses + L"CLSID\\" + kOtherClsid;
const std::wstring kOurs = hosts::builtin::server::kHostClsidText;

// Every value under root\path and its subkeys, by "subkey|value name", with
// its type and data: equal trees are the same registration.
using KeyTree = std::map<std::wstring, std::wstring>;

void Collect(HKEY key, const std::wstring& at, KeyTree& tree) {
    wchar_t name[256];
    BYTE data[2048];
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = 256;
        DWORD type = 0;
        DWORD size = sizeof data;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        tree[at + L"|" + name] =
            std::to_wstring(type) + L":" + std::wstring(reinterpret_cast<const wchar_t*>(data), size / sizeof(wchar_t));
    }
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        const RegistryKey child = RegistryKey::Open(key, name);
        tree[at + L"\\" + name] = L"";
        if (child) Collect(child.Get(), at + L"\\" + name, tree);
    }
}

KeyTree Snapshot(HKEY root, const std::wstring& path) {
    KeyTree tree;
    const RegistryKey key = RegistryKey::Open(root, path);
    if (key) Collect(key.Get(), L"", tree);
    return tree;
}

// The keys another program and we may hold in one root, each as its tree.
std::map<std::wstring, KeyTree> Keys(HKEY root) {
    std::map<std::wstring, KeyTree> keys;
    for (const std::wstring& path : {kProgIdKey, kOwnProgIdKey, kOurClassKey, kOtherClassKey})
        if (RegistryKey::Open(root, path)) keys[path] = Snapshot(root, path);
    return keys;
}

// Another program's registration in root: its ProgID and its class, whose
// server is a file that exists (a real program) or one that is gone.
enum class Server { Present, Missing };
void RegisterOtherProgram(HKEY root, Server server) {
    RegistryKey::Create(root, kProgIdKey).WriteString(nullptr, L"Another presentation program");
    RegistryKey::Create(root, kProgIdKey + L"\\CLSID").WriteString(nullptr, kOtherClsid);
    const std::wstring file = server == Server::Present ? ThisProgram() : BesideThisProgram(L"gone\\present.exe");
    RegistryKey::Create(root, kOtherClassKey + L"\\LocalServer32")
        .WriteString(nullptr, L"\"" + file + L"\" /automation");
}

void RemoveOtherProgram() {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        DeleteKeyTree(root, kProgIdKey);
        DeleteKeyTree(root, kOtherClassKey);
    }
}

// What CLSIDFromProgID finds for a ProgID: a class, or nothing.
std::optional<std::wstring> ProgIdClass(const wchar_t* progId = L"PowerPoint.Application") {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(progId, &clsid))) return std::nullopt;
    wchar_t text[40] = {};
    StringFromGUID2(clsid, text, 40);
    return std::wstring(text);
}

Finished RunHost(const std::wstring& options) {
    return RunToEndWithOutput(L"\"" + BesideThisProgram(L"slideremote-host.exe") + L"\" " + options);
}

bool Says(const Finished& run, const char* text) {
    return run.output.find(text) != std::string::npos;
}

// The key of one of our registrations: ours, by the scope's registration.
bool OursFor(HKEY root, const std::wstring& path, const wchar_t* scope) {
    const RegistryKey key = RegistryKey::Open(root, path);
    return key && key.ReadString(L"RegisteredBy") == kOurs && key.ReadString(L"RegisteredFor") == std::wstring(scope);
}

// No key of ours that the scope's registration wrote is left in root.
void ExpectNoneOfScope(HKEY root, const wchar_t* scope) {
    for (const std::wstring& path : {kProgIdKey, kOwnProgIdKey, kOurClassKey})
        EXPECT_FALSE(OursFor(root, path, scope)) << "left: " << std::string(path.begin(), path.end());
}

// Another program's key that it wrote over ours holds no value of ours.
void ExpectNoValueOfOursIn(HKEY root, const std::wstring& path) {
    const RegistryKey key = RegistryKey::Open(root, path);
    EXPECT_EQ(key.ReadString(L"RegisteredBy"), std::nullopt);
    EXPECT_EQ(key.ReadString(L"RegisteredFor"), std::nullopt);
}

constexpr DWORD kDone = hosts::builtin::server::kExitDone;
constexpr DWORD kDeclined = hosts::builtin::server::kExitDeclined;

class RegistrationTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunHost(L"/UnregServer").code, kDone);
        ASSERT_EQ(RunHost(L"/UnregServer /AllUsers").code, kDone);
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            ASSERT_FALSE(RegistryKey::Open(root, kProgIdKey)) << "another presentation program is installed here";
            ASSERT_FALSE(RegistryKey::Open(root, kOurClassKey)) << "a registration of ours is left";
        }
    }
    void TearDown() override {
        EXPECT_EQ(RunHost(L"/UnregServer").code, kDone);
        EXPECT_EQ(RunHost(L"/UnregServer /AllUsers").code, kDone);
        RemoveOtherProgram();
    }
};

TEST_F(RegistrationTest, ForTheUserWhereNobodyHoldsTheProgId) {
    const Finished run = RunHost(L"/RegServer");
    ASSERT_EQ(run.code, kDone) << run.output;
    EXPECT_TRUE(Says(run, "Registered the built-in host for the current user")) << run.output;
    EXPECT_TRUE(OursFor(HKEY_CURRENT_USER, kProgIdKey, L"CurrentUser"));
    EXPECT_TRUE(OursFor(HKEY_CURRENT_USER, kOwnProgIdKey, L"CurrentUser"));
    EXPECT_TRUE(OursFor(HKEY_CURRENT_USER, kOurClassKey, L"CurrentUser"));
    EXPECT_EQ(ReadDefault(HKEY_CURRENT_USER, kOurClassKey + L"\\ProgID"),
              std::wstring(hosts::builtin::server::kHostOwnProgId));
    const auto server = ReadDefault(HKEY_CURRENT_USER, kOurClassKey + L"\\LocalServer32");
    ASSERT_TRUE(server);
    EXPECT_NE(server->find(L"slideremote-host.exe\""), std::wstring::npos) << "quoted path of the server";
    EXPECT_EQ(ProgIdClass(), kOurs);
    EXPECT_EQ(ProgIdClass(hosts::builtin::server::kHostOwnProgId), kOurs);
    // The machine's classes hold nothing of the machine's scope; under Wine,
    // whose view shows the machine's classes alone, a copy of the user's.
    ExpectNoneOfScope(HKEY_LOCAL_MACHINE, L"AllUsers");
    if (!testsupport::UnderWine()) {
        EXPECT_TRUE(Keys(HKEY_LOCAL_MACHINE).empty());
    }

    // Registering again changes nothing but the stamp.
    ASSERT_EQ(RunHost(L"/RegServer").code, kDone);
    EXPECT_EQ(ProgIdClass(), kOurs);
}

// Each scope's removal takes its own keys and leaves the other scope's as
// they were, whichever was registered first: the installer's registration
// survives a user's /UnregServer, and the user's the uninstall.
TEST_F(RegistrationTest, EachScopeRemovesItsOwnOnly) {
    struct Case {
        const char* name;
        const wchar_t* first;
        const wchar_t* second;
        const wchar_t* removal;
        HKEY kept;         // the other scope's root, compared whole
        HKEY removedFrom;  // the removed scope's root
        const wchar_t* removedScope;
    };
    const Case cases[] = {
        {"the user's removed, the machine's registered first", L"/RegServer /AllUsers", L"/RegServer", L"/UnregServer",
         HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, L"CurrentUser"},
        {"the user's removed, the machine's registered after", L"/RegServer", L"/RegServer /AllUsers", L"/UnregServer",
         HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, L"CurrentUser"},
        {"the machine's removed, registered first", L"/RegServer /AllUsers", L"/RegServer", L"/UnregServer /AllUsers",
         HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, L"AllUsers"},
        {"the machine's removed, registered after", L"/RegServer", L"/RegServer /AllUsers", L"/UnregServer /AllUsers",
         HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, L"AllUsers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(RunHost(c.first).code, kDone);
        ASSERT_EQ(RunHost(c.second).code, kDone);
        EXPECT_TRUE(OursFor(HKEY_CURRENT_USER, kOurClassKey, L"CurrentUser"));
        EXPECT_TRUE(OursFor(HKEY_LOCAL_MACHINE, kOurClassKey, L"AllUsers"));
        const auto kept = Keys(c.kept);

        const Finished run = RunHost(c.removal);
        EXPECT_EQ(run.code, kDone);
        EXPECT_TRUE(Says(run, "Removed the built-in host's registration")) << run.output;
        EXPECT_EQ(Keys(c.kept), kept) << "the other scope's keys changed";
        ExpectNoneOfScope(c.removedFrom, c.removedScope);
        ExpectNoneOfScope(HKEY_LOCAL_MACHINE, L"CurrentUser");
        // Wine's view does not show the user's classes: there the user's registration answers no more.
        if (c.kept == HKEY_LOCAL_MACHINE || !testsupport::UnderWine()) {
            EXPECT_EQ(ProgIdClass(), kOurs) << "the other scope's registration answers";
        }
        EXPECT_TRUE(Says(RunHost(c.removal), "nothing to remove"));

        ASSERT_EQ(RunHost(L"/UnregServer").code, kDone);
        ASSERT_EQ(RunHost(L"/UnregServer /AllUsers").code, kDone);
        EXPECT_TRUE(Keys(HKEY_CURRENT_USER).empty());
        EXPECT_TRUE(Keys(HKEY_LOCAL_MACHINE).empty());
    }
}

// Another program's registration, present before ours, for the machine or
// for this user, real or with its server file gone: its keys stay exactly as
// they were through our registration and its removal, and our class is
// registered under its own ProgID all the same.
TEST_F(RegistrationTest, AnotherProgramsRegistrationIsLeftAsItWas) {
    struct Case {
        const char* name;
        HKEY place;  // where the other program is registered
        Server server;
        const wchar_t* registration;
        const wchar_t* removal;
        HKEY ours;  // where our class goes
        DWORD code;
        const char* says;
        bool takesTheProgId;  // for this user, in the user's classes
    };
    const Case cases[] = {
        {"a real program's for the machine, ours for the user", HKEY_LOCAL_MACHINE, Server::Present, L"/RegServer",
         L"/UnregServer", HKEY_CURRENT_USER, kDeclined, "belongs to another program", false},
        {"a real program's for the machine, ours for all users", HKEY_LOCAL_MACHINE, Server::Present,
         L"/RegServer /AllUsers", L"/UnregServer /AllUsers", HKEY_LOCAL_MACHINE, kDeclined,
         "belongs to another program", false},
        {"a real program's for the machine, ours by the installer", HKEY_LOCAL_MACHINE, Server::Present,
         L"/RegServer /AllUsers /Installer", L"/UnregServer /AllUsers", HKEY_LOCAL_MACHINE, kDone,
         "belongs to another program", false},
        {"a real program's for the user, ours for the user", HKEY_CURRENT_USER, Server::Present, L"/RegServer",
         L"/UnregServer", HKEY_CURRENT_USER, kDeclined, "not ours to change", false},
        {"a broken one for the machine, ours for all users", HKEY_LOCAL_MACHINE, Server::Missing,
         L"/RegServer /AllUsers", L"/UnregServer /AllUsers", HKEY_LOCAL_MACHINE, kDeclined, "server file is missing",
         false},
        {"a broken one for the user, ours for the user", HKEY_CURRENT_USER, Server::Missing, L"/RegServer",
         L"/UnregServer", HKEY_CURRENT_USER, kDeclined, "its server file missing", false},
        {"a broken one for the machine, ours for the user", HKEY_LOCAL_MACHINE, Server::Missing, L"/RegServer",
         L"/UnregServer", HKEY_CURRENT_USER, kDone, "names a server file that is missing", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterOtherProgram(c.place, c.server);
        const KeyTree progId = Snapshot(c.place, kProgIdKey);
        const KeyTree otherClass = Snapshot(c.place, kOtherClassKey);
        const auto before = ProgIdClass();

        const Finished run = RunHost(c.registration);
        EXPECT_EQ(run.code, c.code) << run.output;
        EXPECT_TRUE(Says(run, c.says)) << run.output;
        EXPECT_EQ(Snapshot(c.place, kProgIdKey), progId);
        EXPECT_EQ(Snapshot(c.place, kOtherClassKey), otherClass);
        EXPECT_TRUE(RegistryKey::Open(c.ours, kOurClassKey + L"\\LocalServer32"));
        EXPECT_EQ(ProgIdClass(hosts::builtin::server::kHostOwnProgId), kOurs) << "our class under its own ProgID";
        EXPECT_EQ(OursFor(HKEY_CURRENT_USER, kProgIdKey, L"CurrentUser"), c.takesTheProgId);
        if (!c.takesTheProgId) {
            EXPECT_EQ(ProgIdClass(), before) << "the ProgID leads where it led";
        } else if (testsupport::UnderWine()) {
            // Wine's view shows the machine's classes alone, and the broken one there is not ours to change.
            EXPECT_TRUE(Says(run, "does not show the user's")) << run.output;
        } else {
            EXPECT_EQ(ProgIdClass(), kOurs);
        }

        const Finished removal = RunHost(c.removal);
        EXPECT_EQ(removal.code, kDone) << removal.output;
        EXPECT_EQ(Snapshot(c.place, kProgIdKey), progId);
        EXPECT_EQ(Snapshot(c.place, kOtherClassKey), otherClass);
        EXPECT_EQ(ProgIdClass(), before);
        EXPECT_FALSE(RegistryKey::Open(c.ours, kOurClassKey));
        RemoveOtherProgram();
    }
}

// A real presentation program installed after our registration, as its
// installer writes its keys over ours: the next start of the host server
// (or of the program) withdraws the user's claim, and the real program
// answers; our class stays under its own ProgID. A registration whose server
// file is missing takes nothing over.
TEST_F(RegistrationTest, AProgramInstalledAfterUsTakesTheProgIdOver) {
    struct Case {
        const char* name;
        Server server;
        bool withdrawn;
    };
    const Case cases[] = {{"a real program", Server::Present, true}, {"a broken registration", Server::Missing, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(RunHost(L"/RegServer").code, kDone);
        RegisterOtherProgram(HKEY_LOCAL_MACHINE, c.server);
        const KeyTree otherClass = Snapshot(HKEY_LOCAL_MACHINE, kOtherClassKey);
        {
            // Started as COM starts it; no client comes.
            const ShortClientWait wait(L"500");
            EXPECT_EQ(RunHost(L"-Embedding").code, kDone);
        }
        EXPECT_EQ(OursFor(HKEY_CURRENT_USER, kProgIdKey, L"CurrentUser"), !c.withdrawn);
        EXPECT_TRUE(OursFor(HKEY_CURRENT_USER, kOwnProgIdKey, L"CurrentUser"));
        EXPECT_EQ(ProgIdClass(hosts::builtin::server::kHostOwnProgId), kOurs);
        if (c.withdrawn) {
            EXPECT_EQ(ProgIdClass(), std::wstring(kOtherClsid));
        }

        ASSERT_EQ(RunHost(L"/UnregServer").code, kDone);
        EXPECT_EQ(ReadDefault(HKEY_LOCAL_MACHINE, kProgIdKey + L"\\CLSID"), std::wstring(kOtherClsid));
        EXPECT_EQ(Snapshot(HKEY_LOCAL_MACHINE, kOtherClassKey), otherClass);
        ExpectNoneOfScope(HKEY_CURRENT_USER, L"CurrentUser");
        ExpectNoneOfScope(HKEY_LOCAL_MACHINE, L"CurrentUser");
        ExpectNoValueOfOursIn(HKEY_LOCAL_MACHINE, kProgIdKey);
        RemoveOtherProgram();
    }
}

// The same for the program itself: its start withdraws the claim.
TEST_F(RegistrationTest, TheProgramsStartYieldsToAProgramInstalledSince) {
    ASSERT_EQ(RunHost(L"/RegServer").code, kDone);
    RegisterOtherProgram(HKEY_LOCAL_MACHINE, Server::Present);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + BesideThisProgram(L"..\\..\\..\\app\\slideremote.exe") + L"\"";
    ASSERT_TRUE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    const UniqueHandle processHandle(process.hProcess);
    const UniqueHandle threadHandle(process.hThread);
    EXPECT_TRUE(WaitUntil([] { return !RegistryKey::Open(HKEY_CURRENT_USER, kProgIdKey); }));
    TerminateProcess(processHandle.Get(), 0);
    WaitForSingleObject(processHandle.Get(), 10000);
    EXPECT_EQ(ProgIdClass(), std::wstring(kOtherClsid));
    EXPECT_EQ(ProgIdClass(hosts::builtin::server::kHostOwnProgId), kOurs);
}

// For all users, the installer's registration, which a program installed
// since writes over: its removal takes our class and our values out of that
// program's key, and leaves the key and its values.
TEST_F(RegistrationTest, TheMachinesRemovalLeavesAProgramThatTookTheKeyOver) {
    ASSERT_EQ(RunHost(L"/RegServer /AllUsers").code, kDone);
    EXPECT_TRUE(OursFor(HKEY_LOCAL_MACHINE, kProgIdKey, L"AllUsers"));
    EXPECT_TRUE(Keys(HKEY_CURRENT_USER).empty());
    RegisterOtherProgram(HKEY_LOCAL_MACHINE, Server::Present);

    ASSERT_EQ(RunHost(L"/UnregServer /AllUsers").code, kDone);
    EXPECT_EQ(ReadDefault(HKEY_LOCAL_MACHINE, kProgIdKey + L"\\CLSID"), std::wstring(kOtherClsid));
    EXPECT_EQ(ReadDefault(HKEY_LOCAL_MACHINE, kProgIdKey), std::wstring(L"Another presentation program"));
    ExpectNoneOfScope(HKEY_LOCAL_MACHINE, L"AllUsers");
    ExpectNoValueOfOursIn(HKEY_LOCAL_MACHINE, kProgIdKey);
    EXPECT_FALSE(RegistryKey::Open(HKEY_LOCAL_MACHINE, kOurClassKey));
    EXPECT_EQ(ProgIdClass(), std::wstring(kOtherClsid));
}

TEST(CommandLineTest, OptionsChooseTheMode) {
    using hosts::builtin::server::ServerMode;
    struct Case {
        std::vector<std::string_view> arguments;
        ServerMode mode;
        bool installer;
    };
    const Case cases[] = {
        {{"-Embedding"}, ServerMode::Serve, false},
        {{"/Embedding"}, ServerMode::Serve, false},
        {{"/automation", "-Embedding"}, ServerMode::Serve, false},
        {{"/RegServer"}, ServerMode::Register, false},
        {{"-regserver"}, ServerMode::Register, false},
        {{"/UnregServer"}, ServerMode::Unregister, false},
        {{"/UNREGSERVER"}, ServerMode::Unregister, false},
        {{"/RegServer", "/AllUsers"}, ServerMode::RegisterForAllUsers, false},
        {{"-allusers", "/regserver"}, ServerMode::RegisterForAllUsers, false},
        {{"/RegServer", "/AllUsers", "/Installer"}, ServerMode::RegisterForAllUsers, true},
        {{"/UnregServer", "/AllUsers"}, ServerMode::UnregisterForAllUsers, false},
        {{"-allusers", "-unregserver"}, ServerMode::UnregisterForAllUsers, false},
        {{"/AllUsers"}, ServerMode::Unknown, false},
        {{}, ServerMode::Unknown, false},
        {{"Embedding"}, ServerMode::Unknown, false},
        {{"/RegServer2"}, ServerMode::Unknown, false},
        {{"--Embedding"}, ServerMode::Unknown, false},
        {{"/Installer2", "/RegServer"}, ServerMode::Register, false},
        {{"/Unknown", "/RegServer"}, ServerMode::Register, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.arguments.size() << " arguments, first '"
                                        << (c.arguments.empty() ? "" : c.arguments.front()) << "'");
        EXPECT_EQ(hosts::builtin::server::ParseCommandLine(c.arguments), c.mode);
        EXPECT_EQ(hosts::builtin::server::RunByInstaller(c.arguments), c.installer);
    }
}

TEST(CommandLineTest, StartedByHandTheServerEndsAtOnce) {
    for (const wchar_t* options : {L"", L"/Unknown"}) {
        const Finished run = RunHost(options);
        EXPECT_EQ(run.code, std::optional<DWORD>(hosts::builtin::server::kExitNoClient));
        EXPECT_TRUE(Says(run, "is started by COM")) << run.output;
    }
}

}  // namespace
}  // namespace comservertest
