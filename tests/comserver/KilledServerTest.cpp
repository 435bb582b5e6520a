// A server that dies under its client, as a crash or a kill from outside
// would end it: every later call of the held reference fails with 0x800706BA.
// Under Wine a killed server's class stays unreachable until the wineserver
// session ends, so this runs in a session of its own.
#include "commands/HostCommands.h"
#include "tests/comserver/HostServerTest.h"
#include "tests/comserver/ServerProcesses.h"

namespace comservertest {
namespace {

using KilledServerTest = HostServerTest;

TEST_F(KilledServerTest, EveryCommandFailsWithServerUnavailable) {
    const DWORD server = Start();
    ASSERT_NE(server, 0u);
    AddPresentation(app_);
    AddSlide(app_);
    ASSERT_TRUE(Kill(server));

    ExpectEveryCommandFindsNoServer();
}

}  // namespace
}  // namespace comservertest
