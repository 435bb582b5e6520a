// The real slideremote executable under Xvfb: its window closed as a user
// closes it, termination signals, and the start without a display.
#include "app/FormLayout.h"
#include "platform/ole/PosixOwners.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The window's client size and its outer rectangle as the helper describes them.
const std::string kLayoutSize =
    "size=" + std::to_string(formlayout::kWindow.width) + "x" + std::to_string(formlayout::kWindow.height);
const std::string kLayoutOuter =
    "outer=" + std::to_string(formlayout::kWindow.width) + "x" + std::to_string(formlayout::kWindow.height) + "+" +
    std::to_string(formlayout::kWindow.left) + "+" + std::to_string(formlayout::kWindow.top);

struct Outcome {
    std::string output;
    int status = -1;
};

Outcome RunShell(const std::string& command) {
    Outcome outcome;
    UniquePipeStream pipe(popen(command.c_str(), "r"));
    if (!pipe) return outcome;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.Get())) outcome.output += buffer.data();
    const int status = CloseAndWait(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// Starts the program under a fresh Xvfb (with a window manager first when
// one is given, once it runs), runs the step once its window shows, and
// prints the program's exit code as "exit=N".
Outcome UnderXvfb(const std::string& step, const std::string& windowManager = "") {
    const std::string start = windowManager.empty()
                                  ? ""
                                  : windowManager +
                                        " >/dev/null 2>&1 & "
                                        "\"$1\" --window-manager 30 || { echo no-window-manager; exit 0; }; ";
    const std::string script = start +
                               "\"$0\" 2>/dev/null & pid=$!; "
                               "\"$1\" Form1 30 describe || { kill -9 $pid; echo no-window; exit 0; }; " +
                               step + "; wait $pid; echo exit=$?";
    return RunShell("env -u QT_QPA_PLATFORM xvfb-run -a -s '-screen 0 800x600x24' sh -c '" + script + "' '" +
                    SLIDEREMOTE_EXECUTABLE + "' '" + CLOSE_WINDOW_EXECUTABLE + "' 2>&1");
}

TEST(Executable, ClosingTheWindowEndsWithExitCodeZero) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const Outcome outcome = UnderXvfb("\"$1\" Form1 5 close");
    EXPECT_NE(outcome.output.find("name=Form1\n"), std::string::npos) << outcome.output;
    // The window class carries the application title, taken from the executable's name.
    EXPECT_NE(outcome.output.find("class=slideremote,slideremote\n"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find(kLayoutSize + "\n"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("exit=0\n"), std::string::npos) << outcome.output;
}

TEST(Executable, UnderAWindowManagerTheFrameIsPartOfTheOuterSize) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    if (std::system("command -v twm >/dev/null 2>&1") != 0) GTEST_SKIP() << "twm is not installed";
    // Measured once the window manager has framed the window.
    const Outcome outcome = UnderXvfb("\"$1\" Form1 30 describe-framed; \"$1\" Form1 5 close",
                                      std::string("twm -f \"") + TWM_CONFIG + "\"");
    const std::size_t last = outcome.output.rfind("outer=");
    ASSERT_NE(last, std::string::npos) << outcome.output;
    // The frame is really there: once framed, the client is smaller than the
    // outer size. (The first description may come before the frame is fitted.)
    const std::size_t lastSize = outcome.output.rfind("size=", last);
    ASSERT_NE(lastSize, std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.substr(lastSize, outcome.output.find('\n', lastSize) - lastSize), kLayoutSize)
        << outcome.output;
    EXPECT_EQ(outcome.output.substr(last, outcome.output.find('\n', last) - last), kLayoutOuter) << outcome.output;
    EXPECT_NE(outcome.output.find("exit=0\n"), std::string::npos) << outcome.output;
}

TEST(Executable, TerminationSignalsEndWithExitCodeZero) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    for (const char* signalName : {"TERM", "INT", "HUP"}) {
        const Outcome outcome = UnderXvfb(std::string("kill -") + signalName + " $pid");
        EXPECT_NE(outcome.output.find("exit=0\n"), std::string::npos) << signalName << ": " << outcome.output;
    }
}

TEST(Executable, WithoutADisplayItSaysSoInOneLine) {
    const Outcome outcome = RunShell(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") +
                                     SLIDEREMOTE_EXECUTABLE + "' 2>&1");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.output.find(std::string("xvfb-run -a ") + SLIDEREMOTE_EXECUTABLE), std::string::npos)
        << outcome.output;
    ASSERT_FALSE(outcome.output.empty());
    EXPECT_EQ(outcome.output.find('\n'), outcome.output.size() - 1) << outcome.output;
}

}  // namespace
