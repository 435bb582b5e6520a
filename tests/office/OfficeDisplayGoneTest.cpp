// The X server dies under an office remote: the office goes with it, and the
// remote's exit, with the office host still held in a static as the
// program's held reference is, ends as the remote asked, with no crash.
#include "hosts/office/OfficeBackend.h"
#include "platform/ole/PosixOwners.h"
#include "tests/office/OfficeInspector.h"
#include "tests/office/OfficeTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Set in the environment of the remote the test starts: the X server's
// process, and whether the office's window is shown.
const char* const kXServer = "SLIDEREMOTE_TEST_X_SERVER";
const char* const kShown = "SLIDEREMOTE_TEST_OFFICE_SHOWN";

// Held as the program holds its reference to the host: let go of only by the
// static destruction at the end of the process.
std::unique_ptr<hosts::office::OfficeBackend> heldToTheEnd;

TEST(OfficeDisplayGone, DISABLED_ARemoteWhoseXServerDies) {
    const char* server = std::getenv(kXServer);
    ASSERT_NE(server, nullptr);
    const bool shown = std::string(std::getenv(kShown)) == "1";
    heldToTheEnd = std::make_unique<hosts::office::OfficeBackend>(officetest::TestOptions(false));
    const pid_t office = hosts::office::OfficeInspector(*heldToTheEnd).ProcessId();
    const auto p = heldToTheEnd->AddPresentation(true);
    heldToTheEnd->AddSlide(p, 2, 2);
    if (shown) heldToTheEnd->SetVisible(true);
    ASSERT_EQ(kill(std::atoi(server), SIGKILL), 0);
    // The office loses its display too; it may take a moment to notice.
    officetest::WaitForEnd(office);
    std::exit(0);
}

TEST(OfficeDisplayGone, TheRemoteExitsAsItAskedWhenTheXServerDies) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "the office shown" : "the office never shown");
        const officetest::XServer server = officetest::StartXvfb();
        ASSERT_GT(server.pid, 0);
        ASSERT_FALSE(server.display.empty());
        const std::string command = "env DISPLAY=" + server.display + " " + kXServer + "=" +
                                    std::to_string(server.pid) + " " + kShown + "=" + (shown ? "1" : "0") + " '" +
                                    std::filesystem::canonical("/proc/self/exe").string() +
                                    "' --gtest_also_run_disabled_tests"
                                    " --gtest_filter=OfficeDisplayGone.DISABLED_ARemoteWhoseXServerDies 2>&1";
        const auto start = Clock::now();
        UniquePipeStream child(popen(command.c_str(), "r"));
        ASSERT_TRUE(child);
        std::string output;
        std::array<char, 4096> buffer{};
        while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), child.Get()))
            output.append(buffer.data(), n);
        const int status = CloseAndWait(child);
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        kill(server.pid, SIGKILL);
        waitpid(server.pid, nullptr, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                       << output;
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << output;
        EXPECT_LT(took, 60.0) << output;
    }
}

}  // namespace
