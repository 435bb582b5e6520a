// The real slideremote executable where it does not open its window: --help
// and --version, a command line it does not take, a SLIDEREMOTE_HOST that
// names no host, and no display, a display that has gone or one that refuses
// it. Each ends with its exit status and what it printed, never by an abort.
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status = -1;  // the exit status; -1 when the program did not exit (a signal, an abort)
    std::string out, err;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs a shell script with the program as "$0" and the test's folder as "$1";
// the program's output and errors are kept apart.
Outcome RunScript(const std::string& script) {
    const testhost::TemporaryFolder folder("slideremote-start-test");
    const std::filesystem::path out = folder.Path() / "out", err = folder.Path() / "err";
    const std::string command = "sh -c '" + script + "' '" + SLIDEREMOTE_EXECUTABLE + "' '" + folder.Path().string() +
                                "' >'" + out.string() + "' 2>'" + err.string() + "'";
    Outcome outcome;
    const int status = std::system(command.c_str());
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadFile(out);
    outcome.err = ReadFile(err);
    return outcome;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// No display, whatever the test runs under: the program must not need one.
const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";

std::string Described(const Outcome& outcome) {
    return "exit " + std::to_string(outcome.status) + ", stdout \"" + outcome.out + "\", stderr \"" + outcome.err +
           "\"";
}

// One line on stderr, nothing on stdout.
void ExpectOneErrorLine(const Outcome& outcome) {
    EXPECT_EQ(outcome.out, "") << Described(outcome);
    ASSERT_FALSE(outcome.err.empty()) << Described(outcome);
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << Described(outcome);
    EXPECT_EQ(outcome.err.rfind("slideremote: ", 0), 0u) << Described(outcome);
}

TEST(Start, HelpAndVersionAnswerWithoutAWindowAndWithoutADisplay) {
    struct Case {
        const char* arguments;
        std::vector<std::string> printed;  // on stdout, each of them
    };
    const std::string version = std::string("slideremote ") + SLIDEREMOTE_VERSION + "\n";
    const Case cases[] = {
        {"--help", {"Usage: ", "-h, --help", "-v, --version", "presentation program"}},
        {"-h", {"Usage: ", "-h, --help", "-v, --version"}},
        // Help comes first, whatever else the line holds.
        {"--version --help", {"Usage: "}},
        {"--bogus -h", {"Usage: "}},
        {"--version", {version}},
        {"-v", {version}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = RunScript(kNoDisplay + "\"$0\" " + c.arguments);
        EXPECT_EQ(outcome.status, 0) << Described(outcome);
        EXPECT_EQ(outcome.err, "") << Described(outcome);
        for (const std::string& part : c.printed) EXPECT_TRUE(Contains(outcome.out, part)) << Described(outcome);
    }
    // The version is the whole line.
    EXPECT_EQ(RunScript(kNoDisplay + "\"$0\" --version").out, version);
}

TEST(Start, ACommandLineItDoesNotTakeEndsWithStatusTwo) {
    struct Case {
        const char* arguments;
        const char* said;
    };
    const Case cases[] = {
        {"--bogus", "Unknown option 'bogus'."},
        {"-x", "Unknown option 'x'."},
        {"slides.pptx", "It takes no arguments ('slides.pptx')."},
        {"-platform offscreen", "Unknown option 'platform'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = RunScript(kNoDisplay + "\"$0\" " + c.arguments);
        EXPECT_EQ(outcome.status, 2) << Described(outcome);
        ExpectOneErrorLine(outcome);
        EXPECT_TRUE(Contains(outcome.err, c.said)) << Described(outcome);
        EXPECT_TRUE(Contains(outcome.err, "slideremote --help lists its options.")) << Described(outcome);
    }
}

TEST(Start, ASlideremoteHostThatNamesNoHostEndsWithStatusTwo) {
    // The values are taken as they are spelt: in lower case, without blanks.
    for (const char* value : {"Office", "BUILTIN", "buitin", "libreoffice", " office", "office ", "powerpoint"}) {
        SCOPED_TRACE(std::string("\"") + value + "\"");
        // Before the display is looked for: here there is none.
        const Outcome outcome = RunScript(kNoDisplay + "SLIDEREMOTE_HOST=\"" + value + "\" \"$0\"");
        EXPECT_EQ(outcome.status, 2) << Described(outcome);
        ExpectOneErrorLine(outcome);
        EXPECT_TRUE(Contains(outcome.err, std::string("SLIDEREMOTE_HOST=") + value + " names no presentation host"))
            << Described(outcome);
        EXPECT_TRUE(Contains(outcome.err, "builtin")) << Described(outcome);
        EXPECT_TRUE(Contains(outcome.err, "office (LibreOffice Impress)")) << Described(outcome);
    }
    // The valid ones and the empty value get past it, to the missing display.
    for (const char* value : {"builtin", "office", ""}) {
        SCOPED_TRACE(std::string("\"") + value + "\"");
        const Outcome outcome = RunScript(kNoDisplay + "SLIDEREMOTE_HOST=\"" + value + "\" \"$0\"");
        EXPECT_EQ(outcome.status, 1) << Described(outcome);
        EXPECT_TRUE(Contains(outcome.err, "no display")) << Described(outcome);
    }
}

TEST(Start, WithoutADisplayItSaysSoAndHowToStartItUnderXvfb) {
    struct Case {
        const char* how;    // the start, with the program as "$0"
        const char* retry;  // what it says to run under Xvfb
    };
    const std::string self = SLIDEREMOTE_EXECUTABLE;
    const Case cases[] = {
        // Named as it was started: installed, from the source tree by ./run,
        // and a name that the shell needs quoted.
        {"exec -a slideremote \"$0\"", "xvfb-run -a slideremote"},
        {"exec -a ./run \"$0\"", "xvfb-run -a ./run"},
        {"exec -a \"/opt/my programs/slideremote\" \"$0\"", "xvfb-run -a '/opt/my programs/slideremote'"},
        {"\"$0\"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const Outcome outcome = RunScript(kNoDisplay + "bash -c '\\''" + c.how + "'\\'' \"$0\"");
        EXPECT_EQ(outcome.status, 1) << Described(outcome);
        ExpectOneErrorLine(outcome);
        EXPECT_TRUE(Contains(outcome.err, "(neither DISPLAY nor WAYLAND_DISPLAY is set)")) << Described(outcome);
        const std::string retry = c.retry ? c.retry : "xvfb-run -a " + self;
        EXPECT_TRUE(Contains(outcome.err, retry + "\n")) << Described(outcome);
    }
}

bool Have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// An Xvfb of the test's own on a display number it picks, with an
// authorisation file that holds one cookie: only a client that has the
// cookie gets in. Its number is in "$1/display", its process id in $x.
const std::string kOwnXvfb =
    "xauth -q -f \"$1/auth\" add :0 . \"$(mcookie)\" 2>/dev/null; "
    "Xvfb -displayfd 3 -auth \"$1/auth\" -nolisten tcp 3>\"$1/display\" 2>/dev/null & x=$!; "
    "for i in $(seq 100); do [ -s \"$1/display\" ] && break; sleep 0.1; done; "
    "d=:$(cat \"$1/display\"); ";

TEST(Start, ADisplayThatIsGoneOrRefusesItEndsWithStatusOne) {
    if (!Have("Xvfb") || !Have("xauth") || !Have("mcookie")) GTEST_SKIP() << "Xvfb, xauth or mcookie is not installed";
    struct Case {
        const char* what;
        std::string script;
        std::string said;  // in the reason
    };
    const std::string program = "env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
    const Case cases[] = {
        // Killed before the program starts.
        {"gone", kOwnXvfb + "kill $x; wait $x; " + program + "DISPLAY=$d \"$0\"", "(cannot connect to the X display :"},
        // Running, and the program without its cookie.
        {"refusing", kOwnXvfb + program + "XAUTHORITY=/dev/null DISPLAY=$d \"$0\"; s=$?; kill $x; exit $s",
         "refuses this program: Authorization required"},
        {"never there", program + "DISPLAY=:4095 \"$0\"",
         "(cannot connect to the X display :4095: it is gone, or refuses this program)"},
        {"no display name", program + "DISPLAY=nonsense \"$0\"", "(DISPLAY=nonsense names no X display)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = RunScript(c.script);
        EXPECT_EQ(outcome.status, 1) << Described(outcome);
        ExpectOneErrorLine(outcome);
        EXPECT_TRUE(Contains(outcome.err, "slideremote: no display to open its window on (")) << Described(outcome);
        EXPECT_TRUE(Contains(outcome.err, c.said)) << Described(outcome);
        EXPECT_TRUE(Contains(outcome.err, "xvfb-run -a ")) << Described(outcome);
    }
}

TEST(Start, APlatformPluginThatCannotStartEndsWithStatusOneNotAnAbort) {
    // A Wayland display named where no Wayland plugin is, or the plugin
    // missing: Qt itself would abort.
    const Outcome outcome = RunScript("env -u DISPLAY QT_QPA_PLATFORM=nonexistent WAYLAND_DISPLAY=nowhere \"$0\"");
    EXPECT_EQ(outcome.status, 1) << Described(outcome);
    ExpectOneErrorLine(outcome);
    EXPECT_TRUE(Contains(outcome.err, "slideremote: no display to open its window on (")) << Described(outcome);
    EXPECT_FALSE(Contains(outcome.err, "Reinstalling")) << Described(outcome);
}

TEST(Start, WhatQtSaysWhileItStartsStillReachesStderr) {
    // Held back while Qt starts, in case no display comes of it; told once it has.
    const Outcome outcome = RunScript(
        "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen QT_STYLE_OVERRIDE=nonexistent timeout "
        "--preserve-status -s TERM 3 "
        "\"$0\"");
    EXPECT_EQ(outcome.status, 0) << Described(outcome);
    EXPECT_TRUE(Contains(outcome.err, "invalid style override 'nonexistent'")) << Described(outcome);
}

}  // namespace
