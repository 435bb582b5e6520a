// The office host as the remote sees it: registered as "PowerPoint.Application",
// driven by the remote's own commands through late-bound calls, with the
// failures the error box would show.
#include "automation/LateBoundCall.h"
#include "automation/OleErrors.h"
#include "automation/Variant.h"
#include "commands/HostCommands.h"
#include "commands/RecolourCommand.h"
#include "hosts/builtin/Application.h"
#include "hosts/office/OfficeBackend.h"
#include "hosts/office/OfficeInstallation.h"
#include "hosts/office/PageColours.h"
#include "platform/ole/ComApartment.h"
#include "platform/ole/OleLayer.h"
#include "platform/ole/TextConversion.h"
#include "recolour/ColorChoices.h"
#include "tests/office/OfficeInspector.h"
#include "tests/office/OfficeTestSupport.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using hosts::office::OfficeBackend;
using officetest::ProcessAlive;

const HRESULT kServerUnavailable = HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
// {5D1C0E2A-7B43-4C6E-9F21-3A8E6B0C4D17}: the test's registration of the office host.
constexpr CLSID kTestClsid = {0x5D1C0E2A, 0x7B43, 0x4C6E, {0x9F, 0x21, 0x3A, 0x8E, 0x6B, 0x0C, 0x4D, 0x17}};

// The backend of the host that runs now; valid until that host quits.
OfficeBackend* currentBackend = nullptr;
// Whether the hosts the tests start run without windows.
bool headlessHosts = true;

class OfficeHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(hosts::office::OfficeInstalled());
        apartment_.emplace();
        ASSERT_TRUE(SUCCEEDED(apartment_->Result()));
        const auto makeBackend = [] {
            auto backend = std::make_unique<OfficeBackend>(officetest::TestOptions(headlessHosts));
            currentBackend = backend.get();
            return std::unique_ptr<hosts::Backend>(std::move(backend));
        };
        officeHost_ = platform::ole::ScopedClassRegistration(
            {u"PowerPoint.Application", kTestClsid, CLSCTX_LOCAL_SERVER, [makeBackend](REFIID riid, void** ppv) {
                 return hosts::builtin::CreateApplication(makeBackend, riid, ppv);
             }});
    }
    void TearDown() override {
        if (!app.IsEmpty() && hosts::builtin::HostRunning()) {
            try {
                QuitHost(app);
            } catch (const Exception&) {
            }
        }
        app.Clear();
        officeHost_.Reset();
        apartment_.reset();
        EXPECT_EQ(hosts::builtin::LiveObjectCount(), 0u);
    }

    static hosts::office::OfficeInspector Inspect() { return hosts::office::OfficeInspector(*currentBackend); }
    Variant Slides() { return Get(Get(app, "ActivePresentation"), "Slides"); }
    int SlideCount() { return IntOf(Get(Slides(), "Count")); }
    static int IntOf(const Variant& v) { return v.Get().vt == VT_I4 ? v.Get().lVal : v.Get().iVal; }

    static void ExpectServerGone(const std::function<void()>& command) {
        EXPECT_TRUE(testhost::Throws<EOleSysError>(command, [](const EOleSysError& e) {
            EXPECT_EQ(e.ErrorCode(), kServerUnavailable);
            EXPECT_EQ(e.Message(), "The RPC server is unavailable");
        }));
    }

    // The message as EOleException gives it; the error box adds the full stop.
    static void ExpectHostException(const std::function<void()>& command, const std::string& message) {
        EXPECT_TRUE(testhost::ThrowsWithMessage<EOleException>(command, message));
    }

    // Kills the office behind the host, as a user or a crash might; the next
    // command finds it gone. Returns the dead office's process id.
    pid_t KillTheOffice() {
        const pid_t pid = Inspect().ProcessId();
        EXPECT_EQ(kill(-pid, SIGKILL), 0);
        ExpectServerGone([this] { AddSlide(app); });
        return pid;
    }

    // Starts the host again after the office behind it died: another office
    // than the dead one answers, and takes a presentation and a slide.
    void ExpectANewOfficeAfter(pid_t dead) {
        StartHost(app);
        ASSERT_TRUE(hosts::builtin::HostRunning());
        EXPECT_NE(Inspect().ProcessId(), dead);
        EXPECT_TRUE(ProcessAlive(Inspect().ProcessId()));
        AddPresentation(app);
        AddSlide(app);
        EXPECT_EQ(SlideCount(), 2);
    }

    std::optional<ComApartment> apartment_;
    Variant app;
    platform::ole::ScopedClassRegistration officeHost_;
};

TEST_F(OfficeHostTest, TheRemotesButtonsDriveTheOffice) {
    StartHost(app);
    ASSERT_NE(currentBackend, nullptr);
    OfficeBackend& office = *currentBackend;
    hosts::office::OfficeInspector inspect(office);
    AddPresentation(app);
    for (int i = 0; i < 3; ++i) AddSlide(app);  // Add(1, 2), as the remote's button
    EXPECT_EQ(SlideCount(), 4);                 // the office's own first slide and three
    const auto p = *office.ActivePresentation();
    EXPECT_EQ(inspect.PageCount(p), 4);

    RecolourSlides(
        app, "1,3", [] { return 0; }, [] { return 1; });
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        const bool chosen = page == 0 || page == 2;
        const auto fill = inspect.PageFillColor(p, page);
        const auto text = inspect.TextColors(p, page, false);
        ASSERT_FALSE(text.empty());
        if (chosen) {
            EXPECT_EQ(fill, hosts::office::SwapRedBlue(ColorChoices[0]));
            for (auto colour : text) EXPECT_EQ(colour, hosts::office::SwapRedBlue(ColorChoices[1]));
        } else {
            EXPECT_FALSE(fill);
            for (auto colour : text) EXPECT_EQ(colour, officetest::kOfficeAutomatic);
        }
        // And as the host answers it.
        const Variant rgb =
            Get(CallFor(Get(CallFor(Slides(), "Range", {page + 1}), "ColorScheme"), "Colors", {1}), "RGB");
        EXPECT_EQ(IntOf(rgb), chosen ? ColorChoices[0] : 0xFFFFFF);
    }

    CloseActivePresentation(app);
    EXPECT_TRUE(office.Presentations().empty());
    // A host exception, with the same description as the built-in host's.
    EXPECT_TRUE(testhost::ThrowsWithMessage<EOleException>([&] { Get(app, "ActivePresentation"); },
                                                           "Application.ActivePresentation : No presentation is open"));
}

// Where the office host and the built-in one agree: the member table's checks.
TEST_F(OfficeHostTest, TheMemberTablesFailuresAreTheSame) {
    StartHost(app);
    AddPresentation(app);
    AddSlide(app);
    const Variant slides = Slides();
    struct Case {
        const char* what;
        std::function<void()> call;
        HRESULT code;  // 0: a failure without a code (the name lookup)
    };
    const Case cases[] = {
        {"unknown member", [&] { Get(app, "NoSuchMember"); }, 0},
        {"slide beyond the count", [&] { CallFor(slides, "Range", {3}); }, DISP_E_EXCEPTION},
        {"slide 0", [&] { CallFor(slides, "Range", {0}); }, DISP_E_EXCEPTION},
        {"layout 13",
         [&] {
             Call(slides, "Add", {1, 13});
         },
         DISP_E_EXCEPTION},
        {"index beyond count + 1",
         [&] {
             Call(slides, "Add", {4, 1});
         },
         DISP_E_EXCEPTION},
        {"entry 9", [&] { CallFor(Get(CallFor(slides, "Range", {1}), "ColorScheme"), "Colors", {9}); },
         DISP_E_EXCEPTION},
        {"colour above 0xFFFFFF",
         [&] { Put(CallFor(Get(CallFor(slides, "Range", {1}), "ColorScheme"), "Colors", {1}), "RGB", 0x1000000); },
         DISP_E_EXCEPTION},
        {"too many arguments",
         [&] {
             Call(slides, "Add", {1, 2, 3});
         },
         DISP_E_BADPARAMCOUNT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(testhost::Throws<EOleError>(c.call, [&](const EOleError& e) {
            if (dynamic_cast<const EOleException*>(&e)) {
                // A host exception: its description is what the error box shows.
                EXPECT_EQ(c.code, DISP_E_EXCEPTION) << e.Message();
                EXPECT_FALSE(e.Message().empty());
            } else if (const auto* sys = dynamic_cast<const EOleSysError*>(&e)) {
                EXPECT_EQ(sys->ErrorCode(), c.code);
            } else {
                EXPECT_EQ(c.code, 0) << e.Message();
                EXPECT_EQ(e.Message(), "Method 'NoSuchMember' not supported by automation object");
            }
        }));
    }
    // None of them changed the office's slides.
    EXPECT_EQ(Inspect().PageCount(*currentBackend->ActivePresentation()), 2);
}

TEST_F(OfficeHostTest, AfterQuitEveryCallFindsTheServerGoneAndANewStartWorks) {
    StartHost(app);
    AddPresentation(app);
    AddSlide(app);
    const pid_t first = Inspect().ProcessId();
    QuitHost(app);
    EXPECT_FALSE(ProcessAlive(first));
    for (auto command : std::initializer_list<std::function<void()>>{
             [&] { ShowHost(app, true); }, [&] { AddPresentation(app); }, [&] { QuitHost(app); }})
        ExpectServerGone(command);
    StartHost(app);
    EXPECT_NE(Inspect().ProcessId(), first);
    AddPresentation(app);
    EXPECT_EQ(SlideCount(), 1);
}

TEST_F(OfficeHostTest, AKilledOfficeIsReportedAsAServerThatHasGone) {
    StartHost(app);
    AddPresentation(app);
    const pid_t pid = KillTheOffice();
    // Once the remote lets go of the dead host, a new start gets a new office.
    app.Clear();
    EXPECT_FALSE(hosts::builtin::HostRunning());
    ExpectANewOfficeAfter(pid);
}

// The remote keeps its reference to the dead host and presses Start again: a
// new office answers, not the dead one.
TEST_F(OfficeHostTest, AfterTheOfficeWasKilledStartingAgainWithoutLettingGoGetsANewOffice) {
    StartHost(app);
    AddPresentation(app);
    const Variant slides = Slides();
    const pid_t pid = KillTheOffice();
    EXPECT_FALSE(hosts::builtin::HostRunning()) << "the dead host ended with the call that found it gone";
    // Objects of the dead host fail without reaching any office.
    ExpectServerGone([&] { Get(slides, "Count"); });

    ASSERT_NO_FATAL_FAILURE(ExpectANewOfficeAfter(pid));  // app still holds the dead application
    EXPECT_EQ(Inspect().PageCount(*currentBackend->ActivePresentation()), 2);
}

// Right after the office died, "Создать окно" gets a new office: the dead one
// is not handed out again.
TEST_F(OfficeHostTest, StartingRightAfterTheOfficeDiedGetsANewOfficeAtOnce) {
    StartHost(app);
    AddPresentation(app);
    const pid_t pid = Inspect().ProcessId();
    ASSERT_EQ(kill(-pid, SIGKILL), 0);
    ASSERT_TRUE(officetest::WaitForEnd(pid));
    ExpectANewOfficeAfter(pid);
}

// The user closes documents in the office's window: the remote's next
// command fails in the host's own words, and the active presentation is the
// one the office still has.
TEST_F(OfficeHostTest, ADocumentClosedInTheOfficeFailsInTheHostsWords) {
    StartHost(app);
    AddPresentation(app);
    AddPresentation(app);
    AddSlide(app);
    const Variant slides = Slides();  // of Presentation2
    const Variant colour = CallFor(Get(CallFor(slides, "Range", {1}), "ColorScheme"), "Colors", {1});
    hosts::office::OfficeInspector inspect(*currentBackend);
    inspect.CloseInOffice(*currentBackend->ActivePresentation());
    ExpectHostException([&] { CallFor(slides, "Range", {1}); },
                        "Slides.Range : The presentation of these slides has been closed");
    ExpectHostException([&] { Put(colour, "RGB", 0); },
                        "RGBColor.RGB : The presentation of these slides has been closed");
    // Presentation1, which the office still has, is the active one now.
    const Variant active = Get(app, "ActivePresentation");
    EXPECT_EQ(BstrToNarrow(Get(active, "Name").Get().bstrVal), "Presentation1");
    AddSlide(app);
    EXPECT_EQ(SlideCount(), 2);
    inspect.CloseInOffice(*currentBackend->ActivePresentation());
    ExpectHostException([&] { Get(app, "ActivePresentation"); },
                        "Application.ActivePresentation : No presentation is open");
    ExpectHostException([&] { Get(active, "Slides"); }, "Presentation.Slides : The presentation has been closed");
}

// Under Xvfb: the remote's commands in the order a user clicks them, seen in
// the office's own window. With SLIDEREMOTE_OFFICE_SCREENSHOT=<file.png> the
// window is captured (ImageMagick's import).
class OfficeWindowFromTheRemoteTest : public OfficeHostTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("SLIDEREMOTE_REQUIRE_DISPLAY")) FAIL() << "no X display";
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        }
        headlessHosts = false;
        OfficeHostTest::SetUp();
    }
    void TearDown() override {
        OfficeHostTest::TearDown();
        headlessHosts = true;
    }
};

TEST_F(OfficeWindowFromTheRemoteTest, ThreeSlidesTwoRecolouredInTheOfficesWindow) {
    StartHost(app);
    ShowHost(app, true);
    AddPresentation(app);
    for (int i = 0; i < 3; ++i) AddSlide(app);
    // Slides 1 and 3: green background, white text.
    RecolourSlides(
        app, "1,3", [] { return 1; }, [] { return 4; });
    ASSERT_TRUE(officetest::WaitForViewable("Presentation1", true));
    OfficeBackend& office = *currentBackend;
    hosts::office::OfficeInspector inspect(office);
    const auto p = *office.ActivePresentation();
    EXPECT_TRUE(inspect.WindowShown(p));
    EXPECT_EQ(inspect.PageFillColor(p, 0), hosts::office::SwapRedBlue(ColorChoices[1]));
    EXPECT_EQ(inspect.PageFillColor(p, 2), hosts::office::SwapRedBlue(ColorChoices[1]));
    EXPECT_FALSE(inspect.PageFillColor(p, 1));
    for (auto colour : inspect.TextColors(p, 2, false)) EXPECT_EQ(colour, hosts::office::SwapRedBlue(ColorChoices[4]));
    if (const char* file = std::getenv("SLIDEREMOTE_OFFICE_SCREENSHOT")) {
        std::this_thread::sleep_for(std::chrono::seconds(3));  // let it paint; not a measurement
        const auto window = officetest::FindWindow("Presentation1");
        ASSERT_TRUE(window);
        EXPECT_EQ(std::system(("import -window " + window->id + " '" + file + "'").c_str()), 0);
    }
    // Quit with a changed document in a shown window: no dialog holds it up.
    const pid_t pid = inspect.ProcessId();
    QuitHost(app);
    EXPECT_FALSE(ProcessAlive(pid));
    EXPECT_TRUE(officetest::WaitForViewable("Presentation1", false));
}

}  // namespace

namespace {

// The user has a document of their own in the remote's office, with unsaved
// changes: neither Quit nor letting go waits for the office's "Save
// Document?" dialog, and the office stays for its user with that document.
TEST_F(OfficeWindowFromTheRemoteTest, TheUsersUnsavedWorkHoldsNeitherQuitNorLettingGo) {
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "Quit" : "letting go");
        StartHost(app);
        ShowHost(app, true);
        AddPresentation(app);
        AddSlide(app);
        RecolourSlides(
            app, "1", [] { return 1; }, [] { return 4; });
        hosts::office::OfficeInspector inspect(*currentBackend);
        const pid_t pid = inspect.ProcessId();
        inspect.OpenUsersDocument();

        // A call held by a dialog would never return: past a minute the office
        // is killed, which lets it go, and the test fails.
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false, killed = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (!finished.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) {
                killed = true;
                kill(-pid, SIGKILL);
            }
        });
        if (quit) QuitHost(app);
        app.Clear();
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_one();
        watchdog.join();
        EXPECT_FALSE(killed) << "the office held the remote";

        EXPECT_TRUE(ProcessAlive(pid));
        // Quit closed the remote's own presentation; let go, it stays with the office.
        EXPECT_TRUE(officetest::WaitForViewable("Presentation1", !quit));
        kill(-pid, SIGKILL);
        EXPECT_TRUE(officetest::WaitForEnd(pid));
    }
}

}  // namespace
