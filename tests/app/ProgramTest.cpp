// Start-up and exit of the program, run in this process: the order of the
// exit, and which display needs the program sees.
#include "app/Program.h"
#include "app/Unit1.h"
#include "platform/ole/OleLayer.h"
#include "platform/ole/OleOwners.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/qt/TApplication.h"
#include "tests/support/BuiltInHost.h"
#include "tests/support/DispatchStub.h"

#include <QFile>
#include <QMap>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <optional>

namespace {

// An application object whose last release records what was still there.
struct ReleaseProbe final : DispatchStub {
    // Kept outside the probe, which deletes itself, so that the test can read the flags after the
    // object is gone.
    struct Seen {
        bool released = false;
        bool windowGone = false;
        bool comOpen = false;
    };
    // Holds a reference, not a copy: the Seen must outlive the last release, which comes while the
    // program exits.
    explicit ReleaseProbe(Seen& seen) : seen_(seen) {}

private:
    // The flags are a snapshot of the moment of release, so they show the order of the exit and
    // not just its end state.
    void LastReleased() noexcept override {
        seen_.released = true;
        seen_.windowGone = Form1 == nullptr;
        // CoInitialize answers S_FALSE while COM is open on this thread.
        seen_.comOpen = CoInitialize(nullptr) == S_FALSE;
        // A CoInitialize that answers S_FALSE counts as an open too. Left unbalanced, it would
        // keep COM open after the program's own close, and the test's last CoInitialize would
        // answer S_FALSE instead of S_OK.
        CoUninitialize();
        delete this;
    }

    Seen& seen_;
};

// {9C1D6B2E-4A57-4E0B-8F31-6E2A5D7C9B10}
constexpr CLSID kProbeClsid = {0x9C1D6B2E, 0x4A57, 0x4E0B, {0x8F, 0x31, 0x6E, 0x2A, 0x5D, 0x7C, 0x9B, 0x10}};

// Holds what must exist before the program runs: the host's class registration and the application
// object. The form is not made here, so a test touches it inside whileRunning, and after Run
// expects Form1 to be null again.
class ProgramFixture : public testing::Test {
protected:
    ProgramFixture() = default;

    // Runs the program; whileRunning is called once the loop runs, with Form1 shown.
    int Run(std::function<void()> whileRunning) {
        // Queued before the program starts, since RunProgram returns only at the program's end.
        // The timer fires once an event loop takes events.
        QTimer::singleShot(0, [this, whileRunning] {
            formShown = Form1 && Form1->isVisible();
            // The application has no focus widget until one of its windows is active, hence the
            // wait. A null result means that the window was not shown, did not become active or
            // had no focus.
            if (formShown) ranWithFocus = QTest::qWaitForWindowActive(Form1) ? QApplication::focusWidget() : nullptr;
            whileRunning();
        });
        QTimer safety;  // a loop that never ends fails the test instead of hanging it
        safety.setSingleShot(true);
        // Exit code 0 is a normal end's code as well, so stoppedBySafety is what tells the two
        // apart.
        QObject::connect(&safety, &QTimer::timeout, [this] {
            stoppedBySafety = true;
            QCoreApplication::exit(0);
        });
        // Thirty seconds. The timeout is delivered by an event loop, so it ends a loop that runs
        // on, not a call that blocks without one.
        safety.start(30000);
        return RunProgram(application);
    }

    // Declared before the application and so destroyed after it: the class stays registered for
    // the application's whole life.
    const platform::ole::ScopedClassRegistration builtInHost =
        testhost::RegisterBuiltInHost(hosts::selection::BuiltInWindow::Attached);
    TApplication application;
    bool formShown = false;
    // For comparing addresses only: the widget may have been deleted with the form by the time Run
    // returns.
    QWidget* ranWithFocus = nullptr;
    bool stoppedBySafety = false;
};

// The probe stands in for the host. Its three flags together prove the order: the form deleted
// first, then the last reference released, then COM closed.
TEST_F(ProgramFixture, ClosingTheWindowReleasesTheHostAfterTheWindowAndBeforeCom) {
    ReleaseProbe::Seen seen;
    platform::ole::ScopedClassRegistration probeClass(
        {u"PowerPoint.Application", kProbeClsid, CLSCTX_INPROC_SERVER, [&seen](REFIID riid, void** ppv) {
             // The local reference goes on return, leaving the caller's as the one that keeps the
             // probe alive. If the interface is refused, the probe is released at once, which the
             // check of seen.released after the click catches.
             const ComRef<ReleaseProbe> probe(new ReleaseProbe(seen));
             return probe->QueryInterface(riid, ppv);
         }});
    bool startedHost = false;
    const int exitCode = Run([&] {
        Form1->Button1->click();
        // Read before the close, because the exit empties PowerPointApp.
        startedHost = PowerPointApp.Type() == VT_DISPATCH && !seen.released;
        Form1->close();
    });
    probeClass.Reset();
    EXPECT_FALSE(stoppedBySafety);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(startedHost);
    EXPECT_TRUE(seen.released);
    EXPECT_TRUE(seen.windowGone);
    EXPECT_TRUE(seen.comOpen);
    EXPECT_TRUE(PowerPointApp.IsEmpty());
    EXPECT_EQ(Form1, nullptr);
    // COM is closed again: the next CoInitialize opens it afresh.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

// The button's address is taken while the form exists and compared after the run. It is not null,
// so a window that never became active fails the comparison.
TEST_F(ProgramFixture, ShowsTheWindowWithTheFocusOnButton1) {
    QWidget* button1 = nullptr;
    const int exitCode = Run([&] {
        button1 = Form1->Button1;
        Form1->close();
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(formShown);
    EXPECT_EQ(ranWithFocus, button1);
}

TEST_F(ProgramFixture, ClosingTheWindowEndsTheProgramWhileTheHostsWindowIsOpen) {
    bool hostWindowOpen = false;
    const int exitCode = Run([&] {
        Form1->Button1->click();
        Form1->CheckBox1->click();
        // The host runs in this process, so its window is among the application's own top-level
        // widgets. Any visible one besides the form counts.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != Form1 && window->isVisible()) hostWindowOpen = true;
        }
        Form1->close();
    });
    // The form's close has to end the loop by itself, although another top-level window is still
    // visible.
    EXPECT_FALSE(stoppedBySafety);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(hostWindowOpen);
    // Released without being told to quit; with no reference left the host is gone.
    EXPECT_FALSE(hosts::builtin::HostRunning());
}

TEST_F(ProgramFixture, ClosingBeforeAnyStartReleasesNothingAndClosesCom) {
    const int exitCode = Run([] { Form1->close(); });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);  // closed again by the exit
    CoUninitialize();
}

// COM's opens are counted per thread: one here, two while the program runs, one after its exit. A
// second close by the program would bring the count to zero, and the check below would get S_OK.
TEST_F(ProgramFixture, ComOpenedBeforeIsClosedOnlyOnceByTheProgram) {
    // The program's CoInitialize answers S_FALSE, a success: it is balanced.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    const int exitCode = Run([] { Form1->close(); });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);  // still open: ours
    // Two closes: one for the check just made, one for the open at the top of the test.
    CoUninitialize();
    CoUninitialize();
}

// The parameter is the signal's number.
class ProgramSignal : public ProgramFixture, public testing::WithParamInterface<int> {};

TEST_P(ProgramSignal, EndsTheProgramWithTheWholeExit) {
    const int exitCode = Run([] {
        Form1->Button1->click();
        // The handler must be installed by the time the loop runs: the default action of these
        // signals would kill the whole test process.
        std::raise(GetParam());
    });
    EXPECT_FALSE(stoppedBySafety);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_TRUE(PowerPointApp.IsEmpty());
    EXPECT_FALSE(hosts::builtin::HostRunning());
}

TEST_F(ProgramFixture, ASignalWhileTheErrorBoxIsShownEndsTheProgramOnceTheBoxIsClosed) {
    bool boxShown = false;
    bool boxStayed = false;
    const int exitCode = Run([&] {
        // Queued before the click, because the click does not return while the box is open. The
        // timer fires inside the box's own loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            boxShown = box != nullptr;
            std::raise(SIGTERM);
            // Gives the signal time to take effect, so that a box or form closed too early would
            // show.
            QTest::qWait(200);
            boxStayed = box && box->isVisible() && Form1 && Form1->isVisible();
            if (box) box->button(QMessageBox::Ok)->click();
        });
        Form1->Button3->click();  // no host yet: the error box
    });
    EXPECT_FALSE(stoppedBySafety);
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(boxStayed);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(Form1, nullptr);
}

TEST_F(ProgramFixture, TheApplicationCarriesItsIcon) {
    ASSERT_FALSE(application.Native().Icon().isNull());
    EXPECT_TRUE(application.Native().Icon().availableSizes().contains(QSize(32, 32)));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

// The test sets no title, so this is the one the application takes from the running binary.
// Renaming the test binary changes the expected value.
TEST_F(ProgramFixture, TheTitleComesFromTheTestsOwnExecutable) {
    EXPECT_EQ(application.Title(), "app_tests");
    EXPECT_EQ(QCoreApplication::applicationName(), QString("app_tests"));
}

// Desktops match a window to its launcher by StartupWMClass, so the entry has to carry the very
// title that the program derives from its installed path.
TEST(DesktopEntry, NamesTheWindowClassThatTheProgramCarries) {
    QFile file(QStringLiteral(DESKTOP_ENTRY_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QString> entry;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        // Splits at the first '=', so a value may contain more of them. Headings and blank lines
        // have none and are skipped. Sections are not told apart: a key that comes again replaces
        // the earlier value.
        if (const qsizetype equals = line.indexOf('='); equals > 0) entry[line.left(equals)] = line.mid(equals + 1);
    }
    EXPECT_EQ(entry.value("Type"), QString("Application"));
    EXPECT_EQ(entry.value("Exec"), QString("slideremote"));
    const QString title = QString::fromStdString(ApplicationTitleFromPath("/usr/bin/slideremote"));
    EXPECT_EQ(entry.value("StartupWMClass"), title);
    EXPECT_EQ(entry.value("Name"), title);
}

// Every signal gets a fixture and a program run of its own.
INSTANTIATE_TEST_SUITE_P(TerminationSignals, ProgramSignal, testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST(DisplayAvailable, NeedsADisplayOnlyForPluginsThatTalkToOne) {
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        bool available;
    };
    // An empty string counts as unset: two empty display names give false, as two null ones do.
    // "xcb" needs a display name, while "offscreen" and "minimal" do without.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},    {nullptr, ":0", nullptr, true},
        {nullptr, nullptr, "wayland-0", true}, {nullptr, "", "", false},
        {"offscreen", nullptr, nullptr, true}, {"minimal", nullptr, nullptr, true},
        {"xcb", nullptr, nullptr, false},      {"xcb", ":1", nullptr, true},
        {"wayland", nullptr, nullptr, false},  {"", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        // Null is replaced in the message because streaming a null char pointer is undefined.
        EXPECT_EQ(DisplayAvailable(c.platform, c.display, c.wayland), c.available)
            << (c.platform ? c.platform : "(unset)") << " " << (c.display ? c.display : "(unset)") << " "
            << (c.wayland ? c.wayland : "(unset)");
    }
}

TEST(DisplayAvailable, TheXDisplayIsAskedFirstOnlyWhereQtOpensNothingElse) {
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        bool onlyX;
    };
    // With no platform named, a Wayland display beside ":0" makes the answer false; with "xcb"
    // named it does not matter. A list such as "xcb;offscreen" gives false, since Qt may go on to
    // the next plugin.
    const Case cases[] = {
        {nullptr, ":0", nullptr, true},      {"xcb", ":0", nullptr, true},
        {"xcb", ":0", "wayland-0", true},    {"", ":0", nullptr, true},
        {nullptr, nullptr, nullptr, false},  {nullptr, "", nullptr, false},
        {nullptr, ":0", "wayland-0", false}, {"wayland", ":0", nullptr, false},
        {"offscreen", ":0", nullptr, false}, {"xcb;offscreen", ":0", nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpensXDisplayOnly(c.platform, c.display, c.wayland), c.onlyX)
            << (c.platform ? c.platform : "(unset)") << " " << (c.display ? c.display : "(unset)") << " "
            << (c.wayland ? c.wayland : "(unset)");
    }
}

TEST(NoDisplayMessage, IsOneLineThatSaysWhyAndWhatToRun) {
    struct Case {
        const char* reason;
        const char* startedAs;
        const char* line;
    };
    // A plain "./run" stays bare. The path with a space and an apostrophe goes in single quotes,
    // where the apostrophe ends the quoted part, follows escaped by a backslash, and a new quoted
    // part begins.
    const Case cases[] = {
        {"neither DISPLAY nor WAYLAND_DISPLAY is set", "./run",
         "slideremote: no display to open its window on (neither DISPLAY nor WAYLAND_DISPLAY is set); start it in a "
         "desktop session, or under Xvfb: xvfb-run -a ./run"},
        {"gone", "slideremote",
         "slideremote: no display to open its window on (gone); start it in a desktop session, "
         "or under Xvfb: xvfb-run -a slideremote"},
        // Started with no name: the installed one's.
        {"gone", "",
         "slideremote: no display to open its window on (gone); start it in a desktop session, or under "
         "Xvfb: xvfb-run -a slideremote"},
        // Quoted for the shell where it must be; a reason over lines on one.
        {"a\nb", "/opt/it's here/slideremote",
         "slideremote: no display to open its window on (a b); start it in a desktop session, or under Xvfb: "
         "xvfb-run -a '/opt/it'\\''s here/slideremote'"},
    };
    for (const Case& c : cases) EXPECT_EQ(NoDisplayMessage(c.reason, c.startedAs), c.line) << c.startedAs;
}

}  // namespace
