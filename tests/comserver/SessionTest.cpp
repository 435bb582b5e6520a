// A whole session of the program's commands against slideremote-host.exe,
// every call marshalled to the server's process: what each command does, the
// host's refusals with their codes and texts, the host gone after Quit and a
// new one started, and two clients sharing one server.
#include "automation/LateBoundCall.h"
#include "automation/OleErrors.h"
#include "commands/HostCommands.h"
#include "commands/RecolourCommand.h"
#include "tests/comserver/HostServerTest.h"
#include "tests/comserver/ServerProcesses.h"

#include <functional>
#include <string>

namespace comservertest {
namespace {

constexpr std::int32_t kBlue = 0x00FF0000;   // colour list index 2
constexpr std::int32_t kWhite = 0x00FFFFFF;  // colour list index 4

void Recolour(const Variant& app, std::string_view text, int background, int foreground) {
    RecolourSlides(
        app, text, [=] { return background; }, [=] { return foreground; });
}

using SessionTest = HostServerTest;

TEST_F(SessionTest, EveryCommandDoesItsWorkAndGivesBackItsReferences) {
    const DWORD server = Start();
    ASSERT_NE(server, 0u);

    struct Step {
        const char* what;
        std::function<void(const Variant&)> command;
        long discards;                // results of Add that the command does not take
        std::function<void()> check;  // what the host holds afterwards
    };
    const auto visible = [this] { return Get(app_, "Visible").Get().boolVal; };
    const Step steps[] = {
        {"show", [](const Variant& app) { ShowHost(app, true); }, 0, [&] { EXPECT_EQ(visible(), VARIANT_TRUE); }},
        {"add a presentation", [](const Variant& app) { AddPresentation(app); }, 1,
         [this] { EXPECT_EQ(PresentationCount(), 1); }},
        {"add a second presentation", [](const Variant& app) { AddPresentation(app); }, 1,
         [this] { EXPECT_EQ(PresentationCount(), 2); }},
        {"add a slide", [](const Variant& app) { AddSlide(app); }, 1, [this] { EXPECT_EQ(SlideCount(), 1); }},
        {"add a second slide", [](const Variant& app) { AddSlide(app); }, 1, [this] { EXPECT_EQ(SlideCount(), 2); }},
        {"add a third slide", [](const Variant& app) { AddSlide(app); }, 1, [this] { EXPECT_EQ(SlideCount(), 3); }},
        {"recolour 1 and 3", [](const Variant& app) { Recolour(app, "1,3", 2, 4); }, 0,
         [this] {
             EXPECT_EQ(SchemeColour(1, 1), kBlue);
             EXPECT_EQ(SchemeColour(1, 2), kWhite);
             EXPECT_NE(SchemeColour(2, 1), kBlue);
             EXPECT_NE(SchemeColour(2, 2), kWhite);
             EXPECT_EQ(SchemeColour(3, 1), kBlue);
             EXPECT_EQ(SchemeColour(3, 2), kWhite);
         }},
        {"hide", [](const Variant& app) { ShowHost(app, false); }, 0, [&] { EXPECT_EQ(visible(), VARIANT_FALSE); }},
        // The second presentation, with its three slides, goes; the first is active again.
        {"close the active presentation", [](const Variant& app) { CloseActivePresentation(app); }, 0,
         [this] {
             EXPECT_EQ(PresentationCount(), 1);
             EXPECT_EQ(SlideCount(), 0);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.command(app_);
        Discarded(step.discards);
        // Each command's temporaries were released when it ended.
        EXPECT_TRUE(LiveObjectsBecome(server, ExpectedLive())) << LiveObjects(server) << " objects live";
        step.check();
        EXPECT_TRUE(LiveObjectsBecome(server, ExpectedLive())) << LiveObjects(server) << " objects live";
    }
    EXPECT_EQ(HostServerProcesses(), std::vector<DWORD>{server}) << "one server all along";

    QuitHost(app_);
    EXPECT_TRUE(WaitForExit(server)) << "Quit ends the server";
}

// What the host refuses comes back through the system's marshalling with its
// code, source and text, and leaves no reference behind.
TEST_F(SessionTest, RefusalsCrossWithTheirCodesAndTexts) {
    const DWORD server = Start();
    ASSERT_NE(server, 0u);

    struct Case {
        const char* what;
        int presentations;
        int slides;
        std::function<void(const Variant&)> command;
        HRESULT code;
        const char* message;
    };
    const Case cases[] = {
        {"add a slide with no presentation", 0, 0, [](const Variant& app) { AddSlide(app); }, E_FAIL,
         "Application.ActivePresentation : No presentation is open"},
        {"close with no presentation", 0, 0, [](const Variant& app) { CloseActivePresentation(app); }, E_FAIL,
         "Application.ActivePresentation : No presentation is open"},
        {"recolour with no presentation", 0, 0, [](const Variant& app) { Recolour(app, "1", 2, 4); }, E_FAIL,
         "Application.ActivePresentation : No presentation is open"},
        {"recolour with no slides", 1, 0, [](const Variant& app) { Recolour(app, "1", 2, 4); }, E_INVALIDARG,
         "Slides.Range : The slide number 1 is out of range; the presentation has no slides"},
        {"recolour past the last slide", 1, 2, [](const Variant& app) { Recolour(app, "1,3", 2, 4); }, E_INVALIDARG,
         "Slides.Range : The slide number 3 is out of range; valid numbers are 1 to 2"},
        {"recolour slide 0", 1, 2, [](const Variant& app) { Recolour(app, "0", 2, 4); }, E_INVALIDARG,
         "Slides.Range : The slide number 0 is out of range; valid numbers are 1 to 2"},
        {"recolour a negative slide", 1, 1, [](const Variant& app) { Recolour(app, "-1", 0, 0); }, E_INVALIDARG,
         "Slides.Range : The slide number -1 is out of range; valid numbers are 1 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (PresentationCount() > 0) CloseActivePresentation(app_);
        for (int p = 0; p < c.presentations; ++p) AddPresentation(app_);
        for (int s = 0; s < c.slides; ++s) AddSlide(app_);
        Discarded(c.presentations + c.slides);
        try {
            c.command(app_);
            ADD_FAILURE() << "no failure";
        } catch (const EOleException& e) {
            EXPECT_EQ(e.Message(), c.message);
            EXPECT_EQ(e.ErrorCode(), c.code);
            EXPECT_EQ(e.Source(), "Slideremote built-in presentation host");
        }
        EXPECT_TRUE(LiveObjectsBecome(server, ExpectedLive())) << LiveObjects(server) << " objects live";
    }
    EXPECT_EQ(HostServerProcesses(), std::vector<DWORD>{server});
}

// After Quit the held reference leads nowhere: each command fails at its first
// call with 0x800706BA and the system's text for it. A new start gets a new
// server with a fresh host.
TEST_F(SessionTest, AfterQuitTheServerIsGoneAndANewStartGetsANewOne) {
    const DWORD first = Start();
    ASSERT_NE(first, 0u);
    AddPresentation(app_);
    AddSlide(app_);
    QuitHost(app_);
    ASSERT_TRUE(WaitForExit(first)) << "Quit ends the server, whatever it still holds";

    ExpectEveryCommandFindsNoServer();

    const DWORD second = Start();
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(PresentationCount(), 0) << "a fresh host";
    AddPresentation(app_);
    AddSlide(app_);
    discarded_ = 2;  // in this server
    EXPECT_EQ(SlideCount(), 1);
    EXPECT_TRUE(LiveObjectsBecome(second, ExpectedLive()));
    QuitHost(app_);
    EXPECT_TRUE(WaitForExit(second));
}

// Started again while it runs, the host is the same one: the second reference
// replaces the first, and the server lets go of the first.
TEST_F(SessionTest, StartingAgainWhileItRunsGivesTheSameHost) {
    const DWORD server = Start();
    ASSERT_NE(server, 0u);
    AddPresentation(app_);
    Discarded(1);
    StartHost(app_);
    EXPECT_EQ(HostServerProcesses(), std::vector<DWORD>{server});
    EXPECT_EQ(PresentationCount(), 1);
    EXPECT_TRUE(LiveObjectsBecome(server, ExpectedLive()));
}

// With no results left behind, letting go of the application ends the server:
// every object of it came back.
TEST_F(SessionTest, TheServerEndsWhenItsLastReferenceGoes) {
    const DWORD server = Start();
    ASSERT_NE(server, 0u);
    ShowHost(app_, true);
    EXPECT_EQ(PresentationCount(), 0);
    EXPECT_TRUE(LiveObjectsBecome(server, 1));
    app_.Clear();
    EXPECT_TRUE(WaitForExit(server));
}

// A second client, a process of its own, reaches the same server and the same
// host: what it adds, the first sees; when it ends, its references come back.
TEST_F(SessionTest, TwoClientsShareOneServer) {
    const DWORD server = Start();
    ASSERT_NE(server, 0u);
    AddPresentation(app_);
    AddSlide(app_);
    Discarded(2);

    EXPECT_EQ(RunToEnd(L"\"" + ThisProgram() + L"\" --second-client"), std::optional<DWORD>(0));
    // What it discarded under Wine went with its apartment: nothing to count.

    EXPECT_EQ(HostServerProcesses(), std::vector<DWORD>{server});
    EXPECT_EQ(PresentationCount(), 2);
    EXPECT_EQ(SlideCount(), 2) << "the second client's presentation is the active one";
    EXPECT_TRUE(LiveObjectsBecome(server, ExpectedLive())) << LiveObjects(server) << " objects live";
}

}  // namespace
}  // namespace comservertest
