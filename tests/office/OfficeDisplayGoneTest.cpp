// The X server dies under an office remote: the office goes with it, and the
// remote's exit, with the office host still held in a static as the
// program's held reference is, ends as the remote asked, with no crash.
#include "hosts/office/OfficeBackend.h"
#include "tests/office/OfficeInspector.h"
#include "tests/office/OfficeTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Set in the environment of the remote the test starts: the X server's
// process, and whether the office's window is shown.
const char* const kXServer = "SLIDEREMOTE_TEST_X_SERVER";
const char* const kShown = "SLIDEREMOTE_TEST_OFFICE_SHOWN";

// An Xvfb of the test's own, on a display it picks; its process and display.
struct XServer {
    pid_t pid = -1;
    std::string display;
};

XServer StartXvfb() {
    XServer server;
    std::array<int, 2> pipe{};
    if (pipe2(pipe.data(), O_CLOEXEC) != 0) return server;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
    const int error = posix_spawnp(&server.pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe[1]);
    if (error != 0) {
        server.pid = -1;
        close(pipe[0]);
        return server;
    }
    std::array<char, 32> number{};
    const ssize_t n = read(pipe[0], number.data(), number.size() - 1);
    close(pipe[0]);
    if (n > 0) server.display = ":" + std::string(number.data(), static_cast<std::size_t>(n));
    while (!server.display.empty() && (server.display.back() == '\n')) server.display.pop_back();
    return server;
}

// Held as the program holds its reference to the host: let go of only by the
// static destruction at the end of the process.
std::unique_ptr<office::OfficeBackend> heldToTheEnd;

TEST(OfficeDisplayGone, DISABLED_ARemoteWhoseXServerDies) {
    const char* server = std::getenv(kXServer);
    ASSERT_NE(server, nullptr);
    const bool shown = std::string(std::getenv(kShown)) == "1";
    heldToTheEnd = std::make_unique<office::OfficeBackend>(officetest::TestOptions(false));
    const pid_t office = office::OfficeInspector(*heldToTheEnd).ProcessId();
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
        const XServer server = StartXvfb();
        ASSERT_GT(server.pid, 0);
        ASSERT_FALSE(server.display.empty());
        const std::string command = "env DISPLAY=" + server.display + " " + kXServer + "=" +
                                    std::to_string(server.pid) + " " + kShown + "=" + (shown ? "1" : "0") + " '" +
                                    std::filesystem::canonical("/proc/self/exe").string() +
                                    "' --gtest_also_run_disabled_tests"
                                    " --gtest_filter=OfficeDisplayGone.DISABLED_ARemoteWhoseXServerDies 2>&1";
        const auto start = Clock::now();
        FILE* child = popen(command.c_str(), "r");
        ASSERT_NE(child, nullptr);
        std::string output;
        std::array<char, 4096> buffer{};
        while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), child)) output.append(buffer.data(), n);
        const int status = pclose(child);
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
