// /RegServer and /UnregServer in the registry of this prefix: the server's
// class always, "PowerPoint.Application" only where no other program holds
// it, and on removal only what the server wrote itself.
#include "hosts/builtin/server/CommandLine.h"
#include "hosts/builtin/server/HostClass.h"
#include "hosts/builtin/server/RegistryKey.h"
#include "tests/comserver/HostServerTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace comservertest {
namespace {

using hostserver::DeleteKeyTree;
using hostserver::ReadDefault;
using hostserver::RegistryKey;

// Another presentation program's class, as its installer registers it.
constexpr wchar_t kOtherClsid[] = L"{5A3C2F7E-0D41-4B8E-9C6A-1F2E3D4C5B6A}";
const std::wstring kProgIdKey = L"Software\\Classes\\PowerPoint.Application";
const std::wstring kOurClassKey = std::wstring(L"Software\\Classes\\CLSID\\") + hostserver::kHostClsidText;
const std::wstring kOurClassView = std::wstring(L"CLSID\\") + hostserver::kHostClsidText;

void RegisterOtherProgram(HKEY root) {
    RegistryKey::Create(root, kProgIdKey).WriteString(nullptr, L"Another presentation program");
    RegistryKey::Create(root, kProgIdKey + L"\\CLSID").WriteString(nullptr, kOtherClsid);
}

// What CLSIDFromProgID finds for the ProgID: a class, or nothing.
std::optional<std::wstring> ProgIdClass() {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(L"PowerPoint.Application", &clsid))) return std::nullopt;
    wchar_t text[40] = {};
    StringFromGUID2(clsid, text, 40);
    return std::wstring(text);
}

// The ProgID leads to our class, its key under progIdRoot names it, and the
// class under classRoot starts the server by its quoted path.
void ExpectOursRegistered(HKEY progIdRoot, HKEY classRoot, const std::wstring& classKey) {
    EXPECT_EQ(ProgIdClass(), std::wstring(hostserver::kHostClsidText));
    EXPECT_EQ(ReadDefault(progIdRoot, kProgIdKey + L"\\CLSID"), std::wstring(hostserver::kHostClsidText));
    const auto server = ReadDefault(classRoot, classKey + L"\\LocalServer32");
    ASSERT_TRUE(server);
    EXPECT_NE(server->find(L"slideremote-host.exe\""), std::wstring::npos) << "quoted path of the server";
}

std::optional<DWORD> Done(DWORD code) {
    return code;
}

class RegistrationTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunHostServer(L"/UnregServer"), Done(0));
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
            ASSERT_FALSE(RegistryKey::Open(root, kProgIdKey)) << "another presentation program is installed here";
    }
    void TearDown() override {
        EXPECT_EQ(RunHostServer(L"/UnregServer"), Done(0));
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) DeleteKeyTree(root, kProgIdKey);
    }
};

TEST_F(RegistrationTest, RegistersTheProgIdWhereNobodyHoldsIt) {
    ASSERT_EQ(RunHostServer(L"/RegServer"), Done(0));
    ASSERT_NO_FATAL_FAILURE(ExpectOursRegistered(HKEY_CURRENT_USER, HKEY_CLASSES_ROOT, kOurClassView));
    EXPECT_EQ(ReadDefault(HKEY_CLASSES_ROOT, kOurClassView + L"\\ProgID"), std::wstring(L"PowerPoint.Application"));

    // Registering again changes nothing.
    ASSERT_EQ(RunHostServer(L"/RegServer"), Done(0));
    EXPECT_EQ(ProgIdClass(), std::wstring(hostserver::kHostClsidText));
}

TEST_F(RegistrationTest, UnregServerRemovesWhatItRegisteredOnly) {
    // A class of another program beside ours, and a value of another program in our ProgID's key.
    const std::wstring otherClass = std::wstring(L"Software\\Classes\\CLSID\\") + kOtherClsid;
    RegistryKey::Create(HKEY_CURRENT_USER, otherClass).WriteString(nullptr, L"Another class");
    ASSERT_EQ(RunHostServer(L"/RegServer"), Done(0));
    ASSERT_EQ(ProgIdClass(), std::wstring(hostserver::kHostClsidText));

    ASSERT_EQ(RunHostServer(L"/UnregServer"), Done(0));
    EXPECT_EQ(ProgIdClass(), std::nullopt);
    EXPECT_FALSE(RegistryKey::Open(HKEY_CURRENT_USER, kProgIdKey));
    EXPECT_FALSE(RegistryKey::Open(HKEY_CURRENT_USER, kOurClassKey));
    EXPECT_FALSE(RegistryKey::Open(HKEY_CLASSES_ROOT, L"PowerPoint.Application"));
    EXPECT_FALSE(RegistryKey::Open(HKEY_CLASSES_ROOT, kOurClassView));
    EXPECT_EQ(ReadDefault(HKEY_CURRENT_USER, otherClass), std::wstring(L"Another class"));
    // Nothing of ours is left to remove.
    EXPECT_EQ(RunHostServer(L"/UnregServer"), Done(0));
    DeleteKeyTree(HKEY_CURRENT_USER, otherClass);
}

// Another program's registration, for the machine or for this user, is never
// overridden, nor removed by /UnregServer; our own class is registered all the same.
TEST_F(RegistrationTest, AnotherProgramsProgIdIsLeftAlone) {
    struct Place {
        const char* what;
        HKEY root;
    };
    // Each registration, with the classes it writes our class to.
    struct Registration {
        const char* what;
        const wchar_t* command;
        HKEY ours;
    };
    for (const Registration registration :
         {Registration{"for the user", L"/RegServer", HKEY_CURRENT_USER},
          Registration{"for all users", L"/RegServer /AllUsers", HKEY_LOCAL_MACHINE}}) {
        for (const Place place : {Place{"machine", HKEY_LOCAL_MACHINE}, Place{"user", HKEY_CURRENT_USER}}) {
            SCOPED_TRACE(testing::Message() << "another's for the " << place.what << ", ours " << registration.what);
            RegisterOtherProgram(place.root);
            const auto before = ProgIdClass();

            ASSERT_EQ(RunHostServer(registration.command), Done(0));
            EXPECT_EQ(ReadDefault(place.root, kProgIdKey + L"\\CLSID"), std::wstring(kOtherClsid));
            EXPECT_EQ(RegistryKey::Open(place.root, kProgIdKey).ReadString(L"RegisteredBy"), std::nullopt);
            EXPECT_EQ(ProgIdClass(), before) << "the ProgID leads where it led";
            EXPECT_NE(ProgIdClass(), std::wstring(hostserver::kHostClsidText));
            EXPECT_TRUE(RegistryKey::Open(registration.ours, kOurClassKey + L"\\LocalServer32"));
            EXPECT_FALSE(RegistryKey::Open(registration.ours, kOurClassKey + L"\\ProgID"));

            ASSERT_EQ(RunHostServer(L"/UnregServer"), Done(0));
            EXPECT_EQ(ReadDefault(place.root, kProgIdKey + L"\\CLSID"), std::wstring(kOtherClsid));
            EXPECT_EQ(ProgIdClass(), before);
            EXPECT_FALSE(RegistryKey::Open(registration.ours, kOurClassKey));
            EXPECT_FALSE(RegistryKey::Open(HKEY_CLASSES_ROOT, kOurClassView));
            DeleteKeyTree(place.root, kProgIdKey);
        }
    }
}

// For all users, as the installer registers it: the machine's classes hold
// the ProgID and the class, the user's none; /UnregServer removes them.
TEST_F(RegistrationTest, ForAllUsersTheMachinesClassesHoldIt) {
    ASSERT_EQ(RunHostServer(L"/RegServer /AllUsers"), Done(0));
    ASSERT_NO_FATAL_FAILURE(ExpectOursRegistered(HKEY_LOCAL_MACHINE, HKEY_LOCAL_MACHINE, kOurClassKey));
    EXPECT_FALSE(RegistryKey::Open(HKEY_CURRENT_USER, kProgIdKey));
    EXPECT_FALSE(RegistryKey::Open(HKEY_CURRENT_USER, kOurClassKey));

    ASSERT_EQ(RunHostServer(L"/UnregServer"), Done(0));
    EXPECT_EQ(ProgIdClass(), std::nullopt);
    EXPECT_FALSE(RegistryKey::Open(HKEY_LOCAL_MACHINE, kProgIdKey));
    EXPECT_FALSE(RegistryKey::Open(HKEY_LOCAL_MACHINE, kOurClassKey));
    EXPECT_FALSE(RegistryKey::Open(HKEY_CLASSES_ROOT, kOurClassView));
}

// A presentation program installed after us takes the ProgID over in the
// machine's classes; registering again withdraws our claim instead of hiding it.
TEST_F(RegistrationTest, RegisteringAgainYieldsToAProgramInstalledSince) {
    ASSERT_EQ(RunHostServer(L"/RegServer"), Done(0));
    ASSERT_EQ(ProgIdClass(), std::wstring(hostserver::kHostClsidText));
    RegisterOtherProgram(HKEY_LOCAL_MACHINE);

    ASSERT_EQ(RunHostServer(L"/RegServer"), Done(0));
    EXPECT_EQ(ProgIdClass(), std::wstring(kOtherClsid));
    EXPECT_FALSE(RegistryKey::Open(HKEY_CURRENT_USER, kProgIdKey)) << "our claim is withdrawn";

    ASSERT_EQ(RunHostServer(L"/UnregServer"), Done(0));
    EXPECT_EQ(ProgIdClass(), std::wstring(kOtherClsid));
}

TEST(CommandLineTest, OptionsChooseTheMode) {
    using hostserver::ServerMode;
    struct Case {
        std::vector<std::string_view> arguments;
        ServerMode mode;
    };
    const Case cases[] = {
        {{"-Embedding"}, ServerMode::Serve},
        {{"/Embedding"}, ServerMode::Serve},
        {{"/automation", "-Embedding"}, ServerMode::Serve},
        {{"/RegServer"}, ServerMode::Register},
        {{"-regserver"}, ServerMode::Register},
        {{"/UnregServer"}, ServerMode::Unregister},
        {{"/UNREGSERVER"}, ServerMode::Unregister},
        {{"/RegServer", "/AllUsers"}, ServerMode::RegisterForAllUsers},
        {{"-allusers", "/regserver"}, ServerMode::RegisterForAllUsers},
        {{"/UnregServer", "/AllUsers"}, ServerMode::Unregister},
        {{"/AllUsers"}, ServerMode::Unknown},
        {{}, ServerMode::Unknown},
        {{"Embedding"}, ServerMode::Unknown},
        {{"/RegServer2"}, ServerMode::Unknown},
        {{"--Embedding"}, ServerMode::Unknown},
        {{"/Unknown", "/RegServer"}, ServerMode::Register},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.arguments.size() << " arguments, first '"
                                        << (c.arguments.empty() ? "" : c.arguments.front()) << "'");
        EXPECT_EQ(hostserver::ParseCommandLine(c.arguments), c.mode);
    }
}

TEST(CommandLineTest, StartedByHandTheServerEndsAtOnce) {
    EXPECT_EQ(RunHostServer(L""), Done(2));
    EXPECT_EQ(RunHostServer(L"/Unknown"), Done(2));
}

}  // namespace
}  // namespace comservertest
