// The real program with the office host, driven from outside on an Xvfb of
// its own (tests/app/office-remote): an office that stops answering in the
// middle of a command, the choices of the box, a close during the hang, clicks
// during the hang, the X server killed, and ten remotes started at once.
#include "platform/ole/PosixOwners.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

// What the scenario printed, by key, and all of it for the messages.
struct Seen {
    std::map<std::string, std::string> values;
    std::string output;
    std::string operator[](const std::string& key) const {
        const auto found = values.find(key);
        return found == values.end() ? "(not printed)" : found->second;
    }
    double Seconds(const std::string& key) const {
        const std::string text = (*this)[key];
        return text.empty() || text == "never" || text.front() == '(' ? 1e9 : std::atof(text.c_str());
    }
};

bool Have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

Seen RunScenario(const std::string& scenario) {
    Seen seen;
    const std::string command = std::string("'") + OFFICE_REMOTE_SCRIPT + "' " + scenario + " '" +
                                SLIDEREMOTE_EXECUTABLE + "' '" + CLOSE_WINDOW_EXECUTABLE + "' 2>&1";
    UniquePipeStream pipe(popen(command.c_str(), "r"));
    if (!pipe) return seen;
    std::array<char, 1024> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.Get())) seen.output += buffer.data();
    pipe.Reset();
    std::istringstream lines(seen.output);
    for (std::string line; std::getline(lines, line);) {
        // A line may carry several "key=value" pairs.
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            const auto equals = word.find('=');
            if (equals != std::string::npos) seen.values[word.substr(0, equals)] = word.substr(equals + 1);
        }
    }
    return seen;
}

class OfficeRemoteTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool"})
            if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
};

// The box comes after five seconds (platform::vcl::kNotAnsweringAfter), not before.
void ExpectTheBoxsTime(const Seen& seen, const std::string& key) {
    EXPECT_GE(seen.Seconds(key), 4.5) << seen.output;
    EXPECT_LT(seen.Seconds(key), 7.0) << seen.output;
}

TEST_F(OfficeRemoteTest, StoppingTheWaitEndsTheCommandWithOneBoxAndTheNextStartGetsAFreshOffice) {
    const Seen seen = RunScenario("stop-waiting");
    ASSERT_EQ(seen["office-started"], "yes") << seen.output;
    ExpectTheBoxsTime(seen, "wait-box-after");
    // The command's failure, once.
    EXPECT_EQ(seen["boxes-after-stop"], "1") << seen.output;
    EXPECT_LT(seen.Seconds("error-box-closed"), 2.0) << seen.output;
    EXPECT_EQ(seen["fresh-office"], "yes") << seen.output;
    // Never shown, the abandoned office could reach no one: it was ended.
    EXPECT_EQ(seen["stopped-office-ended"], "yes") << seen.output;
    EXPECT_EQ(seen["exit"], "0") << seen.output;
    EXPECT_EQ(seen["offices-left"], "0") << seen.output;
}

TEST_F(OfficeRemoteTest, WaitingLongerGetsTheAnswerWithNoBoxLeft) {
    const Seen seen = RunScenario("wait-longer");
    ASSERT_EQ(seen["office-started"], "yes") << seen.output;
    ExpectTheBoxsTime(seen, "wait-box-after");
    EXPECT_LT(seen.Seconds("boxes-after-the-answer"), 2.0) << seen.output;
    EXPECT_EQ(seen["boxes-later"], "0") << seen.output;
    EXPECT_EQ(seen["office-running"], "yes") << seen.output;
    EXPECT_EQ(seen["exit"], "0") << seen.output;
}

TEST_F(OfficeRemoteTest, ACloseDuringTheHangBringsTheBoxAtOnceAndEndsTheProgramAfterTheCommand) {
    const Seen seen = RunScenario("close");
    ASSERT_EQ(seen["office-started"], "yes") << seen.output;
    EXPECT_LT(seen.Seconds("wait-box-after-close"), 1.5) << seen.output;
    EXPECT_EQ(seen["boxes-after-stop"], "1") << seen.output;
    EXPECT_EQ(seen["exit"], "0") << seen.output;
    EXPECT_EQ(seen["offices-left"], "0") << seen.output;
}

TEST_F(OfficeRemoteTest, ClicksDuringTheHangWaitAndTheKilledOfficeGivesOneBox) {
    const Seen seen = RunScenario("clicks");
    ASSERT_EQ(seen["office-started"], "yes") << seen.output;
    // The window answered the clicks without starting a command inside the one that waits.
    EXPECT_EQ(seen["boxes-during-the-hang"], "0") << seen.output;
    EXPECT_LT(seen.Seconds("first-box-after-kill"), 2.0) << seen.output;
    EXPECT_EQ(seen["most-at-once"], "1") << seen.output;
    // The killed command's box alone: the clicks that waited behind it are dropped.
    EXPECT_EQ(seen["boxes-shown"], "1") << seen.output;
    EXPECT_EQ(seen["exit"], "0") << seen.output;
    EXPECT_EQ(seen["offices-left"], "0") << seen.output;
}

// The display gone is the session's end, not a failure: 0, not Qt's 1 nor a
// crash's 128 and more, with either host's window shown.
TEST_F(OfficeRemoteTest, TheXServerKilledUnderTheRemoteEndsItWithZero) {
    struct Case {
        const char* scenario;
        bool office;
    };
    constexpr Case kCases[] = {{"x-killed", true}, {"x-killed-builtin", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.scenario);
        const Seen seen = RunScenario(c.scenario);
        if (c.office) {
            ASSERT_EQ(seen["office-started"], "yes") << seen.output;
        }
        EXPECT_EQ(seen["exit"], "0") << seen.output;
        EXPECT_LT(seen.Seconds("took"), 10.0) << seen.output;
        EXPECT_EQ(seen["offices-left"], "0") << seen.output;
    }
}

TEST_F(OfficeRemoteTest, TenRemotesStartedAtOnceEachGetAnOffice) {
    const Seen seen = RunScenario("ten");
    EXPECT_EQ(seen["offices"], "10") << seen.output;
    EXPECT_EQ(seen["boxes"], "0") << seen.output;
    EXPECT_EQ(seen.output.find("stderr="), std::string::npos) << seen.output;
    EXPECT_NE(seen.output.find("exits= exit=0 exit=0 exit=0 exit=0 exit=0 exit=0 exit=0 exit=0 exit=0 exit=0\n"),
              std::string::npos)
        << seen.output;
    EXPECT_EQ(seen["offices-left"], "0") << seen.output;
}

}  // namespace
