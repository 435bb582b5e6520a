/*
 * Registers the host server for a suite, starts it through COM for a test, and checks that its
 * process ends once the references are gone. Start takes the reference into app_, which the other
 * helpers then call through, while live objects are read from the server's own report by process
 * id. A test must begin with no server running, since Start expects to find exactly one. TearDown
 * lets go of app_, waits, and kills what remains.
 */
#include "tests/comserver/HostServerTest.h"

#include "automation/LateBoundCall.h"
#include "automation/OleErrors.h"
#include "commands/HostCommands.h"
#include "commands/RecolourCommand.h"
#include "hosts/builtin/server/LiveObjectReport.h"
#include "tests/comserver/ServerProcesses.h"
#include "tests/support/UnderWine.h"

#include <functional>
#include <string>

namespace comservertest {

// The path is quoted because a folder name may contain spaces; the option goes in unquoted.
std::optional<DWORD> RunHostServer(const wchar_t* option) {
    return RunToEnd(L"\"" + BesideThisProgram(L"slideremote-host.exe") + L"\" " + option);
}

bool KeepsDiscardedResults() {
    return testsupport::UnderWine();
}

void HostServerTest::SetUpTestSuite() {
    ASSERT_EQ(RunHostServer(L"/RegServer"), std::optional<DWORD>(0));
}

void HostServerTest::TearDownTestSuite() {
    EXPECT_EQ(RunHostServer(L"/UnregServer"), std::optional<DWORD>(0));
}

void HostServerTest::SetUp() {
    ASSERT_TRUE(WaitUntilNoHostServer()) << "a host server from before still runs";
}

void HostServerTest::TearDown() {
    app_.Clear();
    // ExpectedLive is above 1 only under Wine with results counted by Discarded: three of them
    // give 1 + 3 = 4. Those references never come back, so the server has to be told to quit; the
    // process check avoids starting a new one just for that.
    if (ExpectedLive() > 1 && !HostServerProcesses().empty()) {
        Variant app;
        StartHost(app);
        QuitHost(app);
    }
    if (!WaitUntilNoHostServer()) {
        ADD_FAILURE() << "the host server runs on with nothing held";
        // A server started by this program holds its output open: it must not outlive it.
        for (const DWORD server : HostServerProcesses()) Kill(server);
    }
}

DWORD HostServerTest::Start() {
    StartHost(app_);
    EXPECT_EQ(app_.Type(), VT_DISPATCH);
    const auto servers = HostServerProcesses();
    EXPECT_EQ(servers.size(), 1u);
    // ASSERT cannot be used in a function that returns a value, so 0 tells the caller to stop.
    if (servers.empty()) return 0;
    EXPECT_EQ(LiveObjects(servers.front()), 1) << "the application alone";
    return servers.front();
}

long HostServerTest::LiveObjects(DWORD server) {
    return hosts::builtin::server::ReadLiveObjectReport(server).value_or(-1);
}

bool HostServerTest::LiveObjectsBecome(DWORD server, long count) {
    return WaitUntil([&] { return LiveObjects(server) == count; }, 5000);
}

void HostServerTest::ExpectEveryCommandFindsNoServer() {
    // RPC_S_SERVER_UNAVAILABLE is 1722, or 0x6BA, so this is 0x800706BA.
    constexpr HRESULT kServerUnavailable = HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
    const std::function<void(const Variant&)> commands[] = {
        [](const Variant& app) { ShowHost(app, true); },
        [](const Variant& app) { ShowHost(app, false); },
        [](const Variant& app) { AddPresentation(app); },
        [](const Variant& app) { AddSlide(app); },
        [](const Variant& app) { CloseActivePresentation(app); },
        [](const Variant& app) {
            // The text and indices are valid, so the failure has to come from the call to the
            // host.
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
            // Two empty messages would also be equal, so this shows that there is a text.
            EXPECT_FALSE(e.Message().empty());
        }
    }
}

std::int32_t HostServerTest::PresentationCount() {
    const Variant count = Get(Get(app_, "Presentations"), "Count");
    EXPECT_EQ(count.Type(), VT_I4);
    return count.Get().lVal;
}

std::int32_t HostServerTest::SlideCount() {
    const Variant count = Get(Get(Get(app_, "ActivePresentation"), "Slides"), "Count");
    EXPECT_EQ(count.Type(), VT_I4);
    return count.Get().lVal;
}

// Follows Slides.Item(slide).ColorScheme.Colors(entry).RGB, with both numbers starting at 1.
std::int32_t HostServerTest::SchemeColour(std::int32_t slide, std::int32_t entry) {
    const Variant slides = Get(Get(app_, "ActivePresentation"), "Slides");
    const Variant colour = Get(CallFor(Get(CallFor(slides, "Item", {slide}), "ColorScheme"), "Colors", {entry}), "RGB");
    EXPECT_EQ(colour.Type(), VT_I4);
    return colour.Get().lVal;
}

}  // namespace comservertest
