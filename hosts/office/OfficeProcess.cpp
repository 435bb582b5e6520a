#include "hosts/office/OfficeProcess.h"

#include "hosts/office/OfficePipe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace hosts::office {

namespace {

// What this program says to the guard, one byte each.
constexpr char kKill = 'k';
constexpr char kLeave = 'l';

// The guard's first words: the office's process, or why it could not start.
struct Hello {
    std::int32_t pid;
    std::int32_t error;  // errno of the start, 0 when the office runs
};

// Everything the guard needs, made before the fork: after it, the guard runs
// in a copy of a process with many threads and calls only what is safe there
// (no allocation, no locks: system calls alone). Its descriptors are plain
// ones: it ends with _exit, which runs no destructor.
struct GuardPlan {
    const char* program;
    char* const* argv;
    char* const* envp;
    int control;  // the guard's end of the socket
    int devNull;
    int inherit;  // -1: none
    const char* const* leftovers;
    std::size_t leftoverCount;
};

void CloseAllBut(int keepA, int keepB) {
    int keep[2] = {std::min(keepA, keepB), std::max(keepA, keepB)};
    unsigned from = 3;
    for (const int fd : keep) {
        if (fd < static_cast<int>(from)) continue;
        if (static_cast<unsigned>(fd) > from) close_range(from, static_cast<unsigned>(fd) - 1, 0);
        from = static_cast<unsigned>(fd) + 1;
    }
    close_range(from, ~0U, 0);
}

// A few bytes, which a stream socket takes whole. MSG_NOSIGNAL: a program
// that has gone is no reason for the guard to die.
void Send(int socket, const void* data, std::size_t size) {
    while (send(socket, data, size, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

// The office itself: a process group of its own, killed with its parent
// (the guard, which has one thread), files for its user alone.
[[noreturn]] void ExecOffice(const GuardPlan& plan, pid_t guard, int report) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != guard) _exit(127);
    umask(077);
    if (plan.inherit >= 0) fcntl(plan.inherit, F_SETFD, 0);
    execve(plan.program, plan.argv, plan.envp);
    const int error = errno;
    while (write(report, &error, sizeof error) < 0 && errno == EINTR) {
    }
    _exit(127);
}

[[noreturn]] void RunGuard(const GuardPlan& plan) {
    setsid();  // no terminal's signals: it must outlive a Ctrl+C of the program to end the office
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Nothing of the program's stays open here: another guard's socket held
    // by this one would hide the program's end from it.
    for (int fd = 0; fd <= 2; ++fd) dup2(plan.devNull, fd);
    CloseAllBut(plan.control, plan.inherit);

    int report[2];
    Hello hello{-1, 0};
    if (pipe2(report, O_CLOEXEC) != 0) {
        hello.error = errno;
        Send(plan.control, &hello, sizeof hello);
        _exit(1);
    }
    UniqueFd reportRead(report[0]), reportWrite(report[1]);
    const pid_t guard = getpid();
    const pid_t office = fork();
    if (office == 0) ExecOffice(plan, guard, reportWrite.Get());
    reportWrite.Reset();  // the office's end alone keeps it open now
    if (office < 0) {
        hello.error = errno;
    } else {
        setpgid(office, office);
        // Nothing to read: the office runs (the pipe closed on exec).
        while (read(reportRead.Get(), &hello.error, sizeof hello.error) < 0 && errno == EINTR) {
        }
        hello.pid = office;
    }
    reportRead.Reset();
    Send(plan.control, &hello, sizeof hello);
    if (office < 0) _exit(1);

    const int ended =
        static_cast<int>(syscall(SYS_pidfd_open, office, 0));  // -1 on an old kernel: then it looks every 100 ms
    bool programThere = true, leftToUser = false;
    for (;;) {
        pollfd watched[2] = {{plan.control, POLLIN, 0}, {ended, POLLIN, 0}};
        const int count = programThere ? 2 : 1;
        poll(programThere ? watched : watched + 1, ended >= 0 ? count : count - 1, ended >= 0 ? -1 : 100);
        siginfo_t info{};
        // WNOWAIT: the office stays unreaped, so that its process group's
        // number cannot go to another process while it is killed below.
        if (waitid(P_PID, static_cast<id_t>(office), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == office)
            break;
        if (programThere && watched[0].revents != 0) {
            char word = 0;
            const ssize_t n = read(plan.control, &word, 1);
            if (n == 1 && word == kLeave) leftToUser = true;
            if (n == 1 && word == kKill) kill(-office, SIGKILL);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                programThere = false;  // the program has ended
                if (!leftToUser) kill(-office, SIGKILL);
            }
        }
    }
    // What is left of the office's group once its first process has ended.
    kill(-office, SIGKILL);
    int status = 0;
    while (waitpid(office, &status, 0) < 0 && errno == EINTR) {
    }
    for (std::size_t i = 0; i < plan.leftoverCount; ++i) RemoveOwnSocket(plan.leftovers[i]);
    if (programThere) {
        const std::int32_t ending = status;
        Send(plan.control, &ending, sizeof ending);
    }
    _exit(0);
}

std::string Describe(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

}  // namespace

OfficeProcess::OfficeProcess(const std::string& program, const std::vector<std::string>& args, int inherit,
                             const std::vector<std::filesystem::path>& leftovers) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<const char*> leftoverNames;
    for (const std::filesystem::path& file : leftovers) leftoverNames.push_back(file.c_str());

    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error(program + " cannot be run: " + std::strerror(errno));
    guard_.Reset(ends[0]);
    UniqueFd guardsEnd(ends[1]);
    const UniqueFd devNull(open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!devNull) throw std::runtime_error(program + " cannot be run: " + std::strerror(errno));

    const GuardPlan plan{program.c_str(),      argv.data(),         environ, guardsEnd.Get(), devNull.Get(), inherit,
                         leftoverNames.data(), leftoverNames.size()};
    // Forked twice: the guard's parent ends at once and is reaped here, and
    // the guard is no child of this program.
    const pid_t first = fork();
    if (first == 0) {
        const pid_t guard = fork();
        if (guard == 0) RunGuard(plan);
        _exit(guard < 0 ? 1 : 0);
    }
    if (first < 0) throw std::runtime_error(program + " cannot be run: " + std::strerror(errno));
    int status = 0;
    while (waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
    guardsEnd.Reset();

    Hello hello{-1, 0};
    std::size_t got = 0;
    while (got < sizeof hello) {
        const ssize_t n = recv(guard_.Get(), reinterpret_cast<char*>(&hello) + got, sizeof hello - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error(program + " cannot be run: its guard did not start");
        got += static_cast<std::size_t>(n);
    }
    if (hello.error != 0) throw std::runtime_error(program + " cannot be run: " + std::strerror(hello.error));
    pid_ = hello.pid;
}

OfficeProcess::~OfficeProcess() = default;  // the guard sees its socket close

void OfficeProcess::Tell(char word) {
    if (!ended_ && guard_) Send(guard_.Get(), &word, 1);
}

bool OfficeProcess::Running() {
    if (ended_ || !guard_) return false;
    char buffer[16];
    for (;;) {
        const ssize_t n = recv(guard_.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            heard_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 && heard_.size() < sizeof(std::int32_t)) {
            ended_ = true;
            ending_ = "its guard ended";
        }
        break;
    }
    if (!ended_ && heard_.size() >= sizeof(std::int32_t)) {
        std::int32_t status = 0;
        std::memcpy(&status, heard_.data(), sizeof status);
        ended_ = true;
        ending_ = Describe(status);
    }
    return !ended_;
}

bool OfficeProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd answer{guard_.Get(), POLLIN, 0};
        poll(&answer, 1, static_cast<int>(left.count()));
    }
    return true;
}

void OfficeProcess::Kill() {
    Tell(kKill);
    WaitForExit(std::chrono::seconds(5));
}

void OfficeProcess::LeaveToUser() {
    Tell(kLeave);
}

}  // namespace hosts::office
