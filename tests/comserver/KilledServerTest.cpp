// A server that dies under its client, as a crash or a kill from outside
// would end it: every later call of the held reference fails with 0x800706BA.
// Under Wine a killed server's class stays unreachable until the wineserver
// session ends, so this runs in a session of its own.
#include "HostCommands.h"
#include "HostServerTest.h"
#include "OleErrors.h"
#include "RecolourCommand.h"
#include "ServerProcesses.h"

#include <functional>

namespace comservertest {
namespace {

using KilledServerTest = HostServerTest;

TEST_F(KilledServerTest, EveryCommandFailsWithServerUnavailable) {
    const DWORD server = Start();
    ASSERT_NE(server, 0u);
    AddPresentation(app_);
    AddSlide(app_);
    ASSERT_TRUE(Kill(server));

    constexpr HRESULT kServerUnavailable = HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
    const std::function<void(const Variant&)> commands[] = {
        [](const Variant& app) { ShowHost(app, false); },
        [](const Variant& app) { AddPresentation(app); },
        [](const Variant& app) { AddSlide(app); },
        [](const Variant& app) { CloseActivePresentation(app); },
        [](const Variant& app) {
            RecolourSlides(
                app, "1", [] { return 2; }, [] { return 4; });
        },
        [](const Variant& app) { QuitHost(app); },
    };
    for (std::size_t i = 0; i < std::size(commands); ++i) {
        SCOPED_TRACE(testing::Message() << "command " << i);
        try {
            commands[i](app_);
            ADD_FAILURE() << "no failure";
        } catch (const EOleException& e) {
            ADD_FAILURE() << "a host exception: " << e.Message();
        } catch (const EOleSysError& e) {
            EXPECT_EQ(e.ErrorCode(), kServerUnavailable);
            EXPECT_EQ(e.Message(), OleSysMessage(kServerUnavailable));
        }
    }
}

}  // namespace
}  // namespace comservertest
