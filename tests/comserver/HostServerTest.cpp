#include "HostServerTest.h"

#include "HostCommands.h"
#include "LateBoundCall.h"
#include "LiveObjectReport.h"
#include "ServerProcesses.h"
#include "UnderWine.h"

#include <string>

namespace comservertest {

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
    if (servers.empty()) return 0;
    EXPECT_EQ(LiveObjects(servers.front()), 1) << "the application alone";
    return servers.front();
}

long HostServerTest::LiveObjects(DWORD server) {
    return hostserver::ReadLiveObjectReport(server).value_or(-1);
}

bool HostServerTest::LiveObjectsBecome(DWORD server, long count) {
    return WaitUntil([&] { return LiveObjects(server) == count; }, 5000);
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

std::int32_t HostServerTest::SchemeColour(std::int32_t slide, std::int32_t entry) {
    const Variant slides = Get(Get(app_, "ActivePresentation"), "Slides");
    const Variant colour = Get(CallFor(Get(CallFor(slides, "Item", {slide}), "ColorScheme"), "Colors", {entry}), "RGB");
    EXPECT_EQ(colour.Type(), VT_I4);
    return colour.Get().lVal;
}

}  // namespace comservertest
