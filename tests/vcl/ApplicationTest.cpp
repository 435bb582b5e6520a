/*
 * Checks how a program gets its title, how failures become error boxes, and when the application's
 * loop ends. Two tables drive the plain text functions; the other tests share a fixture that holds
 * one TApplication. A test that provokes a failure makes an ErrorBoxWatcher first and reads its
 * boxes afterwards. Tests of the loop go through RunEnds, which runs an action inside Run and
 * tells whether the safety timer had to stop it.
 */
#include "automation/OleErrors.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ErrorBoxText.h"
#include "platform/vcl/ExecutablePath.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/qt/TApplication.h"
#include "tests/support/ErrorBoxWatcher.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <stdexcept>

namespace {

struct TitleCase {
    const char* path;
    const char* title;
};

// The expected title is the file name up to its first dot, with the characters after the first one
// lower-cased: SLIDES.EXE is cut to SLIDES and becomes Slides. A name that starts with a dot, or a
// path without a file name, gives an empty title.
constexpr TitleCase kTitleCases[] = {
    {"/usr/local/bin/slideremote", "slideremote"},  // the first character keeps its case
    {"/usr/local/bin/Slideremote", "Slideremote"},
    {"/home/user/SLIDES.EXE", "Slides"},
    {"/opt/colour.tool.exe", "colour"},
    {"/opt/ПРЕЗЕНТАЦИЯ.bin", "Презентация"},  // lower-cased by character, not by byte
    {"/opt/пУЛЬТ", "пульт"},
    {"/dir.with.dots/Remote", "Remote"},  // only the file name is cut
    {"/opt/.hidden", ""},
    {"relative", "relative"},
    {"/", ""},
    {"", ""},
    {"/usr/bin/ÉCRAN", "Écran"},
};

TEST(ApplicationTitle, ComesFromTheExecutableFileName) {
    for (const TitleCase& c : kTitleCases) {
        EXPECT_EQ(ApplicationTitleFromPath(c.path), c.title) << "path " << c.path;
    }
}

TEST(ApplicationTitle, ExecutablePathIsTheRunningProgram) {
    const std::string path = ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // Holds only while the test executable itself is called vcl_tests.
    EXPECT_EQ(ApplicationTitleFromPath(path), "vcl_tests");
}

struct DotCase {
    const char* message;
    const char* shown;
};

// The last byte alone decides, compared as unsigned with the full stop's own 0x2E: the 2 of "Code
// 42" is 0x32 and gets a stop, the closing bracket is 0x29 and does not. An empty message stays
// empty.
constexpr DotCase kDotCases[] = {
    {"Invalid variant operation", "Invalid variant operation."},
    {"Done.", "Done."},
    {"Why?", "Why?."},
    {"Code 42", "Code 42."},
    {"path/", "path/."},
    {"Note:", "Note:."},
    {"Stop!", "Stop!"},
    {"(aside)", "(aside)"},
    {"trailing ", "trailing "},
    {"line\n", "line\n"},
    {"a, b,", "a, b,"},
    {"dash-", "dash-"},
    {"quoted\"", "quoted\""},
    {"Фон", "Фон."},  // a multibyte character's last byte is above 0x2E
    {"", ""},
    {".", "."},
    {"/", "/."},  // 0x2F, the first byte that gets it
};

TEST(ErrorBoxText, AppendsAFullStopAfterCharactersAboveIt) {
    for (const DotCase& c : kDotCases) {
        EXPECT_EQ(platform::vcl::ErrorBoxText(c.message), c.shown) << "message \"" << c.message << "\"";
    }
}

class ApplicationFixture : public testing::Test {
protected:
    ApplicationFixture() { application.SetTitle("Slideremote"); }
    TApplication application;
};

TEST_F(ApplicationFixture, ErrorBoxShowsTheMessageWithTheTitleAsCaption) {
    ErrorBoxWatcher watcher;
    application.ShowException("Invalid variant operation");
    ASSERT_EQ(watcher.boxes.size(), 1u);
    const ShownBox& box = watcher.boxes[0];
    EXPECT_EQ(box.text, QString("Invalid variant operation."));
    EXPECT_EQ(box.caption, QString("Slideremote"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, 1);
    EXPECT_TRUE(box.okButton);
    EXPECT_EQ(box.modality, Qt::ApplicationModal);
}

TEST_F(ApplicationFixture, ErrorBoxShowsMarkupAsPlainText) {
    ErrorBoxWatcher watcher;
    // Qt's message box by default shows text that looks like markup as rich text, hence the tags.
    // The last character, 0x3E, is above the full stop, so one is still added.
    application.ShowException("<b>Method 'X' not supported</b>");
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, QString("<b>Method 'X' not supported</b>."));
}

TEST_F(ApplicationFixture, ErrorBoxBelongsToTheMainFormAndGivesTheFocusBack) {
    TForm form;
    application.CreateForm(&form);
    auto* first = new TButton(&form);
    auto* second = new TButton(&form);
    form.SetTabOrder({first, second});
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Not the first in the tab order, so that focus falling back to the form's first control
    // cannot pass for focus given back.
    second->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), second);

    ErrorBoxWatcher watcher;
    application.ShowException("Failure");
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].parent, &form);
    // Lets the events left by the closed box run, so that window activation and focus settle
    // before the check.
    QTest::qWait(0);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST_F(ApplicationFixture, DispatchShowsEveryKindOfFailure) {
    struct Case {
        const char* name;
        std::function<void()> handler;
        QString shown;
    };
    const Case cases[] = {
        {"Exception", [] { throw EOleError("Method 'Quit' not supported by automation object"); },
         "Method 'Quit' not supported by automation object."},
        {"EVariantInvalidOpError", [] { throw EVariantInvalidOpError(); }, "Invalid variant operation."},
        {"std::exception", [] { throw std::runtime_error("broken"); }, "broken."},
        {"anything else", [] { throw 42; }, "Unknown failure."},
    };
    for (const Case& c : cases) {
        ErrorBoxWatcher watcher;
        // Dispatch has to keep the exception in: one that escaped would end the test here, before
        // the remaining cases. The thrown int has no text of its own, so its row expects fixed
        // words.
        application.Dispatch(c.handler);
        ASSERT_EQ(watcher.boxes.size(), 1u) << c.name;
        EXPECT_EQ(watcher.boxes[0].text, c.shown) << c.name;
        EXPECT_EQ(watcher.boxes[0].caption, QString("Slideremote")) << c.name;
    }
}

TEST_F(ApplicationFixture, DispatchOfAHandlerThatSucceedsShowsNothing) {
    int runs = 0;
    application.Dispatch([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ApplicationFixture, FailedClickShowsTheBoxAndTheLoopGoesOn) {
    TForm form;
    application.CreateForm(&form);
    auto* button = new TButton(&form);
    int runs = 0;
    button->OnClick = [&](TObject* sender) {
        ++runs;
        EXPECT_EQ(sender, button);
        throw EVariantInvalidOpError();
    };
    ErrorBoxWatcher watcher;
    button->click();
    // The second click shows that the first failure left the button and its handler working. Both
    // boxes are already recorded when the checks run, because click() calls the handler before it
    // returns.
    button->click();
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(watcher.boxes.size(), 2u);
    EXPECT_EQ(watcher.boxes[1].text, QString("Invalid variant operation."));
}

TEST_F(ApplicationFixture, SetTitleNamesTheProgramToTheDesktop) {
    application.SetTitle("Пульт");
    EXPECT_EQ(application.Title(), "Пульт");
    EXPECT_EQ(QCoreApplication::applicationName(), QString("Пульт"));
    // Qt's own default: the display name is the application name, set by nobody.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QString("Пульт"));
}

TEST_F(ApplicationFixture, FirstFormCreatedIsTheMainForm) {
    TForm first;
    TForm second;
    application.CreateForm(&first);
    application.CreateForm(&second);
    EXPECT_EQ(application.MainForm(), &first);
}

// Runs the loop with a safety stop, so that a loop that never ends fails the test instead of hanging it.
bool RunEnds(TApplication& application, const std::function<void()>& whileRunning) {
    bool stoppedBySafety = false;
    // A local timer, so it goes when RunEnds returns and cannot stop a later test's loop.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [&] {
        stoppedBySafety = true;
        QCoreApplication::quit();
    });
    safety.start(20000);
    // A zero timer fires only when events are processed, so the action runs after Run has started
    // its loop and not before it.
    QTimer::singleShot(0, whileRunning);
    application.Run();
    return !stoppedBySafety;
}

TEST_F(ApplicationFixture, ClosingTheMainFormEndsTheLoopWhileAnotherWindowIsOpen) {
    TForm form;
    application.CreateForm(&form);
    // By default Qt ends the loop when the last visible window closes. With this one still open,
    // the end has to come from the closing of the main form.
    QWidget other;
    other.show();
    EXPECT_TRUE(RunEnds(application, [&] {
        // Nothing in the test shows the form, so this holds only if Run does.
        EXPECT_TRUE(form.isVisible());
        form.close();
    }));
    EXPECT_TRUE(application.Terminated());
    EXPECT_TRUE(other.isVisible());
}

TEST_F(ApplicationFixture, ClosingAnotherWindowDoesNotEndTheLoop) {
    TForm form;
    application.CreateForm(&form);
    TForm other;  // a form, but not the main one
    other.show();
    bool stillRunning = false;
    EXPECT_TRUE(RunEnds(application, [&] {
        other.close();
        // The 10 ms give the loop time to end wrongly after other has closed. If it did, this
        // timer would not fire inside it and stillRunning would stay false; otherwise closing the
        // main form ends the loop.
        QTimer::singleShot(10, [&] {
            stillRunning = !application.Terminated();
            form.close();
        });
    }));
    EXPECT_TRUE(stillRunning);
}

TEST_F(ApplicationFixture, RunGivesTheFocusToTheFirstControlInTabOrder) {
    TForm form;
    application.CreateForm(&form);
    auto* label = new TLabel(&form);
    auto* edit = new TEdit(&form);
    auto* button = new TButton(&form);
    // The button was made after the edit box but comes first here, so tab order and order of
    // creation give different answers.
    form.SetTabOrder({button, edit});
    (void)label;
    QWidget* focused = nullptr;
    EXPECT_TRUE(RunEnds(application, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        focused = QApplication::focusWidget();
        form.close();
    }));
    EXPECT_EQ(focused, button);
}

class SignalCase : public ApplicationFixture, public testing::WithParamInterface<int> {};

TEST_P(SignalCase, EndsTheLoop) {
    TForm form;
    application.CreateForm(&form);
    // Has to come before the signal is raised: the default action of each of these signals ends
    // the process, and the test program with it.
    application.HandleTerminationSignals();
    EXPECT_TRUE(RunEnds(application, [] { std::raise(GetParam()); }));
    EXPECT_TRUE(application.Terminated());
}

INSTANTIATE_TEST_SUITE_P(TerminationSignals, SignalCase, testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST_F(ApplicationFixture, TerminateBeforeRunReturnsAtOnce) {
    TForm form;
    application.CreateForm(&form);
    // Qt's own quit has no effect before a loop runs, so the request has to be remembered until
    // Run; if it were lost, the safety timer would end the loop and fail the test.
    application.Terminate();
    EXPECT_TRUE(RunEnds(application, [] {}));
}

}  // namespace
