/*
 * Spawns a program in the background and follows it with non-blocking waits. Running does the
 * reaping and records how the process ended; WaitForExit, Kill and the destructor go through it,
 * so the process is not waited for again once its end is known. No thread watches the process: an
 * end is noticed only when one of these is called.
 */
#include "hosts/office/OfficeProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace office {

OfficeProcess::OfficeProcess(const std::string& program, const std::vector<std::string>& args, int inherit) {
    // The pointers borrow the strings' own buffers, which outlive the spawn call; the list has to
    // end in a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Onto itself: the child's copy loses close-on-exec, the parent's keeps it.
    if (inherit >= 0) posix_spawn_file_actions_adddup2(&actions, inherit, inherit);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new group whose id equals its pid, which lets Kill
    // address the group as -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    const int error = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        pid_ = -1;
        throw std::runtime_error(program + " cannot be run: " + std::strerror(error));
    }
}

OfficeProcess::~OfficeProcess() {
    // Reap it if it has already ended; a running office is left to the user.
    Running();
}

bool OfficeProcess::Running() {
    if (ended_ || pid_ <= 0) return false;
    int status = 0;
    // WNOHANG returns 0 while the process runs; neither branch below is then taken and ended_
    // stays false.
    const pid_t result = waitpid(pid_, &status, WNOHANG);
    if (result == pid_) {
        ended_ = true;
        if (WIFEXITED(status)) ending_ = "exit status " + std::to_string(WEXITSTATUS(status));
        if (WIFSIGNALED(status)) ending_ = "signal " + std::to_string(WTERMSIG(status));
    } else if (result < 0 && errno == ECHILD) {
        ended_ = true;
        ending_ = "reaped elsewhere";
    }
    return !ended_;
}

bool OfficeProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The process is checked before the clock, so a timeout of zero still notices an end that has
    // already happened.
    while (Running()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void OfficeProcess::Kill() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);
    // The signal only starts the end; this wait reaps the group's leader and gives up after five
    // seconds.
    WaitForExit(std::chrono::seconds(5));
}

}  // namespace office
