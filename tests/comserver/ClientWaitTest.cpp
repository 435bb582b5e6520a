// A server that COM starts waits for its client a while, and no longer: one
// whose client never comes ends itself, one whose client came serves on.
#include "commands/HostCommands.h"
#include "tests/comserver/HostServerTest.h"
#include "tests/comserver/ServerProcesses.h"

#include <optional>
#include <string>

namespace comservertest {
namespace {

using ClientWaitTest = HostServerTest;

// Long enough for Wine to hand a client that does come its class object, and
// for that client's first call.
constexpr const wchar_t* kWaitMs = L"3000";

TEST_F(ClientWaitTest, AServerWhoseClientNeverComesEndsItself) {
    const ShortClientWait wait(kWaitMs);
    // As COM starts it; with no client it would serve for a minute.
    EXPECT_EQ(RunHostServer(L"-Embedding"), std::optional<DWORD>(0));
    // Its class is gone with it: a client that comes now starts a server of its own.
    ASSERT_NE(Start(), 0u);
    EXPECT_NO_THROW(ShowHost(app_, false));
}

TEST_F(ClientWaitTest, AServerWhoseClientCameServesOnPastTheWait) {
    const ShortClientWait wait(kWaitMs);
    const DWORD server = Start();
    ASSERT_NE(server, 0u);
    Sleep(4000);
    EXPECT_EQ(HostServerProcesses(), std::vector<DWORD>{server});
    EXPECT_NO_THROW(ShowHost(app_, false));
}

}  // namespace
}  // namespace comservertest
