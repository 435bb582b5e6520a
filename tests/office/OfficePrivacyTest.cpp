// The remote's office is its user's alone and never outlives the remote:
// other users cannot reach its pipes, its profiles refuse every trap another
// user could set, and a remote killed with SIGKILL takes its office and the
// office's sockets with it. The tests that act as other users switch to
// them, which only root can: elsewhere they are skipped and say so.
#include "hosts/builtin/MemoryBackend.h"
#include "hosts/office/OfficeBackend.h"
#include "hosts/office/OfficeErrors.h"
#include "hosts/office/OfficePipe.h"
#include "hosts/office/OfficeProfile.h"
#include "platform/ole/PosixOwners.h"
#include "tests/office/OfficeInspector.h"
#include "tests/office/OfficeTestSupport.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using hosts::HostError;
using hosts::office::OfficeBackend;
using officetest::ProcessAlive;
using officetest::TestOptions;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool IsRoot() {
    return geteuid() == 0;
}

// Users that have no entry in the user database, made up for the tests.
constexpr uid_t kStranger = 4242;
constexpr uid_t kOtherStranger = 4243;

// Connects to the socket at path as the user uid of group gid, from a child
// that takes on that identity (raw system calls: it is a fork of a process
// with threads). 0 when connected, else the errno of connect; nullopt when
// the identity could not be taken.
std::optional<int> ConnectAs(uid_t uid, gid_t gid, const fs::path& path) {
    constexpr int kCannotSwitch = 200;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    const pid_t child = fork();
    if (child == 0) {
        if (syscall(SYS_setgroups, 0, nullptr) != 0 || syscall(SYS_setresgid, gid, gid, gid) != 0 ||
            syscall(SYS_setresuid, uid, uid, uid) != 0)
            _exit(kCannotSwitch);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) _exit(0);
        _exit(errno);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == kCannotSwitch) return std::nullopt;
    return WEXITSTATUS(status);
}

struct OtherUser {
    const char* what;
    uid_t uid;
    gid_t gid;
};

// The other users a pipe must refuse: one in this user's group, one with an
// entry in the user database and a group of its own, one without an entry.
std::vector<OtherUser> OtherUsers() {
    std::vector<OtherUser> users = {{"a user of the same group", kStranger, getgid()},
                                    {"a user without an entry in the user database", kOtherStranger, kOtherStranger}};
    if (const passwd* nobody = getpwnam("nobody"))
        users.push_back({"another group's user", nobody->pw_uid, nobody->pw_gid});
    return users;
}

// A socket of this user's that listens, open to everyone: what each other
// user must be able to reach, so that a refusal below is the pipe's own.
class OpenSocket {
public:
    explicit OpenSocket(const fs::path& path) : path_(path), socket_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        if (bind(socket_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            chmod(path.c_str(), 0777) != 0 || listen(socket_.Get(), 8) != 0)
            ADD_FAILURE() << "cannot listen on " << path;
    }
    ~OpenSocket() { unlink(path_.c_str()); }

private:
    fs::path path_;
    UniqueFd socket_;
};

TEST(OfficePrivacy, NoOtherUserCanConnectToTheOfficesPipesWhateverTheUmask) {
    if (!IsRoot()) GTEST_SKIP() << "connecting as other users needs root (setresuid)";
    const testhost::TemporaryFolder open("slideremote-open-socket");
    fs::permissions(open.Path(), fs::perms::all);
    const OpenSocket control(open.Path() / "control");
    for (const OtherUser& user : OtherUsers()) {
        SCOPED_TRACE(user.what);
        ASSERT_EQ(ConnectAs(user.uid, user.gid, open.Path() / "control"), 0) << "the test cannot connect at all";
    }

    // The most open umask there is: the office's own must not follow it.
    const mode_t saved = umask(0);
    std::optional<OfficeBackend> backend;
    try {
        backend.emplace(TestOptions());
    } catch (...) {
        umask(saved);
        throw;
    }
    umask(saved);
    const std::vector<std::string> sockets = hosts::office::OfficeInspector(*backend).Sockets();
    ASSERT_EQ(sockets.size(), 2u);
    for (const std::string& socket : sockets) {
        SCOPED_TRACE(socket);
        struct stat status {};
        ASSERT_EQ(lstat(socket.c_str(), &status), 0) << "the office made no such socket";
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
        EXPECT_EQ(status.st_uid, getuid());
        EXPECT_EQ(status.st_mode & 077, 0u) << std::oct << (status.st_mode & 0777);
        for (const OtherUser& user : OtherUsers()) {
            SCOPED_TRACE(user.what);
            EXPECT_EQ(ConnectAs(user.uid, user.gid, socket), EACCES);
        }
    }
    // The pipe's name is no one's guess.
    EXPECT_FALSE(Contains(sockets[0], std::to_string(getpid())));
    backend->Quit();
}

// Runs this test program again as its own process, with one test; its pid,
// and its output on the descriptor returned.
struct Child {
    pid_t pid = -1;
    UniqueFile output;
};

Child RunTestProgram(const std::vector<std::string>& prefix, const std::string& test) {
    std::vector<std::string> words = prefix;
    words.push_back(fs::canonical("/proc/self/exe").string());
    words.push_back("--gtest_brief=1");
    words.push_back("--gtest_also_run_disabled_tests");
    words.push_back("--gtest_filter=" + test);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return {};
    UniqueFd outputRead(pipe[0]), outputWrite(pipe[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputWrite.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputWrite.Get(), STDERR_FILENO);
    Child child;
    const int error = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    outputWrite.Reset();  // the child's end alone keeps it open now
    if (error != 0) return {};
    child.output.Reset(fdopen(outputRead.Get(), "r"));
    if (child.output) (void)outputRead.Detach();  // the stream closes it now
    return child;
}

std::string ReadLine(FILE* file) {
    char line[4096];
    if (!fgets(line, sizeof line, file)) return {};
    std::string text = line;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

const char* const kRemoteProfiles = "SLIDEREMOTE_TEST_KILLED_REMOTE_PROFILES";
const char* const kRemoteShows = "SLIDEREMOTE_TEST_KILLED_REMOTE_SHOWS";

// A remote, started by the tests below as a program of its own: it starts
// its office (and shows its window, when told to), says which it is, and
// waits to be killed.
TEST(OfficePrivacy, DISABLED_ARemoteToKill) {
    const char* profiles = std::getenv(kRemoteProfiles);
    ASSERT_NE(profiles, nullptr);
    const bool shows = std::getenv(kRemoteShows) != nullptr;
    // Not TestOptions: a killed program could not remove the test's own folder of profiles.
    hosts::office::OfficeOptions options;
    options.profilesDir = profiles;
    options.headless = !shows;
    options.standardScheme = hosts::builtin::MemoryBackend::kStandardScheme;
    OfficeBackend backend(options);
    backend.AddPresentation(shows);
    if (shows) backend.SetVisible(true);
    const hosts::office::OfficeInspector inspect(backend);
    std::printf("office %d\n", static_cast<int>(inspect.ProcessId()));
    for (const std::string& socket : inspect.Sockets()) std::printf("socket %s\n", socket.c_str());
    std::printf("ready\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(120));
}

// That remote, running, and what it said.
struct RemoteToKill {
    Child child;
    pid_t office = 0;
    std::vector<std::string> sockets;
    std::string said;
};

RemoteToKill StartRemoteToKill(const fs::path& profiles, bool shows) {
    setenv(kRemoteProfiles, profiles.c_str(), 1);
    if (shows) setenv(kRemoteShows, "1", 1);
    RemoteToKill remote;
    remote.child = RunTestProgram({}, "OfficePrivacy.DISABLED_ARemoteToKill");
    unsetenv(kRemoteProfiles);
    unsetenv(kRemoteShows);
    if (remote.child.pid <= 0) return remote;
    for (std::string line = ReadLine(remote.child.output.Get()); !line.empty() && line != "ready";
         line = ReadLine(remote.child.output.Get())) {
        remote.said += line + "\n";
        if (line.starts_with("office ")) remote.office = std::stoi(line.substr(7));
        if (line.starts_with("socket ")) remote.sockets.push_back(line.substr(7));
    }
    return remote;
}

void Kill(RemoteToKill& remote) {
    kill(remote.child.pid, SIGKILL);
    waitpid(remote.child.pid, nullptr, 0);
    remote.child.output.Reset();
}

// A process as /proc has it.
struct ProcessEntry {
    pid_t pid = 0;
    std::string state;
    pid_t parent = 0;
    pid_t group = 0;
};

std::optional<ProcessEntry> ReadProcess(const fs::path& folder) {
    std::ifstream stat(folder / "stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    ProcessEntry entry;
    entry.pid = std::stoi(folder.filename().string());
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    fields >> entry.state >> entry.parent >> entry.group;
    return entry;
}

std::vector<ProcessEntry> Processes() {
    std::vector<ProcessEntry> processes;
    for (const auto& folder : fs::directory_iterator("/proc")) {
        if (folder.path().filename().string().find_first_not_of("0123456789") != std::string::npos) continue;
        if (auto entry = ReadProcess(folder.path())) processes.push_back(*entry);
    }
    return processes;
}

// The running processes of a process group.
std::set<pid_t> GroupMembers(pid_t group) {
    std::set<pid_t> members;
    for (const ProcessEntry& process : Processes())
        if (process.group == group && process.state != "Z") members.insert(process.pid);
    return members;
}

pid_t ParentOf(pid_t pid) {
    const auto entry = ReadProcess("/proc/" + std::to_string(pid));
    return entry ? entry->parent : 0;
}

TEST(OfficePrivacy, ARemoteKilledWithSigkillLeavesNoOfficeAndNoSocket) {
    const testhost::TemporaryFolder profiles("slideremote-killed-remote");
    RemoteToKill remote = StartRemoteToKill(profiles.Path(), false);
    ASSERT_GT(remote.office, 0) << remote.said;
    const std::vector<std::string>& sockets = remote.sockets;
    const std::set<pid_t> members = GroupMembers(remote.office);
    // oosplash and the office proper, soffice.bin, which oosplash started.
    EXPECT_GE(members.size(), 2u);
    const pid_t guard = ParentOf(remote.office);
    EXPECT_NE(guard, remote.child.pid);
    for (const std::string& socket : sockets) EXPECT_TRUE(fs::exists(fs::symlink_status(socket))) << socket;

    const auto killed = std::chrono::steady_clock::now();
    Kill(remote);
    auto allGone = [&] {
        for (pid_t pid : members)
            if (ProcessAlive(pid)) return false;
        for (const std::string& socket : sockets)
            if (fs::exists(fs::symlink_status(socket))) return false;
        return !ProcessAlive(guard);
    };
    while (!allGone() && std::chrono::steady_clock::now() - killed < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
    for (pid_t pid : members) EXPECT_FALSE(ProcessAlive(pid)) << "process " << pid << " of the office still runs";
    for (const std::string& socket : sockets) EXPECT_FALSE(fs::exists(fs::symlink_status(socket))) << socket;
    EXPECT_FALSE(ProcessAlive(guard)) << "the guard still runs";
    std::printf("looked %lld ms after the remote was killed\n", static_cast<long long>(took.count()));
}

// Under Xvfb: an office whose window the remote showed is its user's, who
// may be working in it. It stays when the remote is killed, and its guard
// still cleans up after it once the user's office ends.
TEST(OfficeWindowLeftToUser, AShownOfficeOutlivesAKilledRemoteAndLeavesNothingWhenItEnds) {
    if (!std::getenv("DISPLAY")) {
        if (std::getenv("SLIDEREMOTE_REQUIRE_DISPLAY")) FAIL() << "no X display";
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    const testhost::TemporaryFolder profiles("slideremote-shown-remote");
    RemoteToKill remote = StartRemoteToKill(profiles.Path(), true);
    ASSERT_GT(remote.office, 0) << remote.said;
    const pid_t guard = ParentOf(remote.office);
    Kill(remote);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(ProcessAlive(remote.office));
    for (const std::string& socket : remote.sockets) EXPECT_TRUE(fs::exists(fs::symlink_status(socket))) << socket;

    // The user's office ends (here: killed): nothing of it stays.
    ASSERT_EQ(kill(-remote.office, SIGKILL), 0);
    EXPECT_TRUE(officetest::WaitForEnd(remote.office));
    EXPECT_TRUE(officetest::WaitForEnd(guard));
    for (const std::string& socket : remote.sockets) EXPECT_FALSE(fs::exists(fs::symlink_status(socket))) << socket;
}

// This process's children that have ended and were never reaped.
long Zombies() {
    const auto processes = Processes();
    return std::count_if(processes.begin(), processes.end(),
                         [](const ProcessEntry& p) { return p.parent == getpid() && p.state == "Z"; });
}

TEST(OfficePrivacy, AKilledOfficeIsReapedAndItsSocketsRemoved) {
    OfficeBackend backend(TestOptions());
    const hosts::office::OfficeInspector inspect(backend);
    const pid_t office = inspect.ProcessId();
    const std::vector<std::string> sockets = inspect.Sockets();
    ASSERT_EQ(kill(-office, SIGKILL), 0);
    auto socketsLeft = [&] {
        return std::count_if(sockets.begin(), sockets.end(),
                             [](const std::string& socket) { return fs::exists(fs::symlink_status(socket)); });
    };
    for (int i = 0; i < 250 && socketsLeft() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(socketsLeft(), 0);
    EXPECT_FALSE(backend.Running());
    EXPECT_EQ(Zombies(), 0);
}

// Headless, an office told to show itself shows nothing: no one could reach
// it once the remote lets go, so it ends then, as one never shown does.
TEST(OfficePrivacy, AHeadlessOfficeToldToShowItselfEndsWhenTheRemoteLetsGo) {
    pid_t office = 0;
    std::vector<std::string> sockets;
    {
        OfficeBackend backend(TestOptions());
        backend.AddPresentation(true);
        backend.SetVisible(true);
        const hosts::office::OfficeInspector inspect(backend);
        office = inspect.ProcessId();
        sockets = inspect.Sockets();
    }
    EXPECT_TRUE(officetest::WaitForEnd(office));
    for (const std::string& socket : sockets) EXPECT_FALSE(fs::exists(fs::symlink_status(socket))) << socket;
}

// Profile 1 under profiles, as an office that recorded pipe left it.
void ProfileLeaseRecording(const fs::path& profiles, const std::string& pipe) {
    hosts::office::ProfileLease lease = hosts::office::ProfileLease::Take(profiles);
    ASSERT_EQ(lease.Folder(), profiles / "1");
    lease.Record(pipe);
}

TEST(OfficePrivacy, TheNextStartOnAProfileRemovesTheSocketsItsKilledOfficeLeft) {
    const testhost::TemporaryFolder profiles("slideremote-stale-sockets");
    // What an office killed together with its guard leaves: its pipe's name
    // recorded with its profile, and the sockets of that pipe and of its instance.
    const std::string pipe = hosts::office::NewPipeName();
    ProfileLeaseRecording(profiles.Path(), pipe);
    const fs::path pipeSocket = hosts::office::PipeSocket(pipe),
                   instance = hosts::office::InstanceSocket(profiles.Path() / "1");
    officetest::DeadSocket(pipeSocket);
    officetest::DeadSocket(instance);

    auto options = TestOptions();
    options.profilesDir = profiles.Path().string();
    OfficeBackend backend(options);
    const hosts::office::OfficeInspector inspect(backend);
    EXPECT_EQ(inspect.Profile(), (profiles.Path() / "1").string());
    EXPECT_FALSE(fs::exists(fs::symlink_status(pipeSocket)));
    // The instance socket is the new office's own, which answers.
    EXPECT_EQ(inspect.Sockets().at(1), instance.string());
    EXPECT_EQ(ConnectAs(getuid(), getgid(), instance), 0);
    backend.Quit();
    for (const std::string& socket : inspect.Sockets()) EXPECT_FALSE(fs::exists(fs::symlink_status(socket))) << socket;
}

// A user the system has no entry for: LibreOffice would open its sockets to
// everyone, so the office is not started. Run by the test below as that user.
TEST(OfficePrivacy, DISABLED_AsAUserWithoutAnEntry) {
    EXPECT_TRUE(testhost::Throws<HostError>([] { OfficeBackend backend(TestOptions()); },
                                            [](const HostError& e) {
                                                EXPECT_EQ(e.Code(), hosts::office::kServerExecFailure);
                                                EXPECT_EQ(e.Description(),
                                                          "Office : the office cannot keep its pipe to this user "
                                                          "alone: user " +
                                                              std::to_string(getuid()) +
                                                              " has no entry in the system's user database.");
                                            }));
}

TEST(OfficePrivacy, AUserWithoutAnEntryInTheUserDatabaseGetsNoOfficeOpenToAll) {
    if (!IsRoot()) GTEST_SKIP() << "running as another user needs root (setpriv)";
    const std::string uid = std::to_string(kStranger);
    Child child = RunTestProgram({"/usr/bin/setpriv", "--reuid=" + uid, "--regid=" + uid, "--clear-groups"},
                                 "OfficePrivacy.DISABLED_AsAUserWithoutAnEntry");
    ASSERT_GT(child.pid, 0);
    std::string output;
    for (std::string line = ReadLine(child.output.Get()); !line.empty() || !std::feof(child.output.Get());
         line = ReadLine(child.output.Get()))
        output += line + "\n";
    child.output.Reset();
    int status = 0;
    waitpid(child.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_TRUE(Contains(output, "[  PASSED  ] 1 test.")) << output;
}

}  // namespace
