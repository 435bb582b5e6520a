/*
 * Gives the office tests their start options and lets them observe what an office does outside its
 * own process. The options point at one temporary profile folder, made on first request, shared by
 * later ones and deleted by a test environment after the last test. Window and process queries
 * describe a single moment, read from xwininfo's output and from /proc; the waiting functions
 * repeat them at fixed intervals until the state is reached or the tries run out. The X server
 * starter blocks until a display number arrives or the server's end of the pipe closes.
 */
#include "tests/office/OfficeTestSupport.h"
#include "hosts/builtin/MemoryBackend.h"
#include "platform/ole/PosixOwners.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

extern char** environ;

namespace officetest {
namespace {

// Deletes the shared folder once all tests are done. An empty Dir means that no test asked for it,
// so there is nothing to remove.
class ProfileEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        std::error_code ignored;
        if (!Dir().empty()) std::filesystem::remove_all(Dir(), ignored);
    }
    static std::string& Dir() {
        static std::string dir;
        return dir;
    }
};

// Registered during static initialisation, before the tests run. GoogleTest takes ownership and
// deletes the object, so nothing here may.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ProfileEnvironment);

}  // namespace

const std::string& TestProfile() {
    std::string& dir = ProfileEnvironment::Dir();
    if (dir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "slideremote-office-XXXXXX").string();
        // mkdtemp replaces the X's in place and makes the folder with mode 0700. The shared name
        // is set only after success, so a failed call leaves it empty and the next call tries
        // again.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary profile folder");
        dir = pattern;
    }
    return dir;
}

hosts::office::OfficeOptions TestOptions(bool headless) {
    hosts::office::OfficeOptions options;
    options.profilesDir = TestProfile();
    options.headless = headless;
    options.standardScheme = hosts::builtin::MemoryBackend::kStandardScheme;
#ifdef SLIDEREMOTE_TEST_PAGE_JOB
    options.pageJobModule = SLIDEREMOTE_TEST_PAGE_JOB;
#endif
    return options;
}

namespace {

// Returns what the command printed, or empty text when it cannot be started; a search then simply
// finds no window.
std::string Run(const std::string& command) {
    std::string output;
    const UniquePipeStream pipe(popen(command.c_str(), "r"));
    if (!pipe) return output;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe.Get())) output += buffer.data();
    return output;
}

}  // namespace

std::optional<XWindow> FindWindow(const std::string& title) {
    // A shown window wins over others of the same name (the office keeps hidden ones too).
    const std::string tree = Run("xwininfo -root -tree 2>/dev/null");
    std::optional<XWindow> found;
    for (std::size_t at = tree.find("\"" + title); at != std::string::npos; at = tree.find("\"" + title, at + 1)) {
        // For a line such as 0x200005 "Presentation1", the search goes back from the quote to the
        // line's start, then takes the text from 0x to the next space, giving 0x200005. On the
        // first line rfind gives npos, and adding 1 wraps to 0.
        const std::size_t lineStart = tree.rfind('\n', at) + 1;
        const std::size_t idStart = tree.find("0x", lineStart);
        if (idStart == std::string::npos || idStart > at) continue;
        XWindow window{tree.substr(idStart, tree.find(' ', idStart) - idStart)};
        window.viewable = Run("xwininfo -id " + window.id + " 2>/dev/null").find("IsViewable") != std::string::npos;
        if (window.viewable) return window;
        if (!found) found = window;
    }
    return found;
}

// Tries 100 times, 100 ms apart, so about ten seconds plus the time of the queries. When waiting
// for false, a window that does not exist counts as not viewable.
bool WaitForViewable(const std::string& title, bool viewable) {
    for (int i = 0; i < 100; ++i) {
        const auto window = FindWindow(title);
        if ((window && window->viewable) == viewable) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// bind creates the file, and closing the descriptor does not remove it; without listen, nothing
// ever accepts there. The zeroed address keeps the copied path terminated.
void DeadSocket(const std::filesystem::path& path) {
    const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    if (bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        ADD_FAILURE() << "cannot make the socket " << path;
}

XServer StartXvfb() {
    XServer server;
    std::array<int, 2> pipe{};
    // Both ends close on exec, so Xvfb inherits only the copy made as descriptor 3. If it dies, no
    // writer is left and the read below ends instead of waiting forever.
    if (pipe2(pipe.data(), O_CLOEXEC) != 0) return server;
    const UniqueFd displayRead(pipe[0]);
    UniqueFd displayWrite(pipe[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, displayWrite.Get(), 3);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr};
    const int error = posix_spawnp(&server.pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    displayWrite.Reset();  // Xvfb's end alone keeps it open now
    if (error != 0) {
        server.pid = -1;
        return server;
    }
    // Xvfb writes the display's number once it takes connections.
    std::array<char, 32> number{};
    // An answer of "99\n" becomes ":99" once the newline is dropped. If Xvfb ends without writing,
    // the display stays empty while pid is still set.
    const ssize_t n = read(displayRead.Get(), number.data(), number.size() - 1);
    if (n > 0) server.display = ":" + std::string(number.data(), static_cast<std::size_t>(n));
    while (!server.display.empty() && server.display.back() == '\n') server.display.pop_back();
    return server;
}

bool ProcessAlive(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    // The file starts like "1234 (Xvfb) S", so the third word is the state. A process that is gone
    // has no file, and the failed read reports it as ended.
    if (!(status >> pidText >> name >> state)) return false;
    return state != "Z" && state != "X";
}

bool WaitForEnd(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
        if (!ProcessAlive(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace officetest
