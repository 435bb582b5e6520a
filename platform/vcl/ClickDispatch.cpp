#include "platform/vcl/ClickDispatch.h"

#include "platform/vcl/ErrorBoxText.h"

#include <cstdio>
#include <deque>
#include <exception>
#include <new>
#include <utility>

namespace {

TClickDispatcher& InstalledDispatcher() {
    static TClickDispatcher dispatcher;
    return dispatcher;
}

TFailureDropsClicks& InstalledDropRule() {
    static TFailureDropsClicks dropsClicks;
    return dropsClicks;
}

// What waits for the running command: a click, or an action (a close, the
// end of the session) that no failure drops.
struct Waiting {
    std::function<void()> run;
    bool click = false;
};

// The one guard of the program's one thread: whether a command runs, whether
// what waited for one is being run, what waits still, and whether the
// running command's failure drops the clicks among it.
struct CommandGuard {
    bool commandRuns = false;
    bool inTurn = false;
    bool dropClicks = false;
    std::deque<Waiting> waiting;
};

CommandGuard& Guard() {
    static CommandGuard guard;
    return guard;
}

void WriteToStderr(const std::string& message) {
    std::fputs(vcl::ErrorBoxText(message).c_str(), stderr);
    std::fputc('\n', stderr);
}

}  // namespace

std::string StandardExceptionMessage() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "Unknown failure";
    }
}

void RunGuarded(const std::function<void()>& handler, const TExceptionMessage& messageOf,
                const TShowMessage& show) noexcept {
    std::string message;
    try {
        handler();
        return;
    } catch (...) {
        try {
            message = messageOf ? messageOf() : StandardExceptionMessage();
        } catch (...) {
            message = StandardExceptionMessage();
        }
        try {
            const TFailureDropsClicks& dropsClicks = InstalledDropRule();
            if (dropsClicks && dropsClicks()) Guard().dropClicks = true;
        } catch (...) {
            // A rule that fails drops nothing.
        }
    }
    try {
        if (show) {
            show(message);
            return;
        }
    } catch (...) {
    }
    WriteToStderr(message);
}

void SetClickDispatcher(TClickDispatcher dispatcher) {
    InstalledDispatcher() = std::move(dispatcher);
}

void SetFailureDropsClicks(TFailureDropsClicks dropsClicks) {
    InstalledDropRule() = std::move(dropsClicks);
}

namespace {

// Forgets the clicks that wait; what else waits keeps its turn.
void DropClicks(CommandGuard& guard) noexcept {
    std::erase_if(guard.waiting, [](const Waiting& waiting) { return waiting.click; });
}

void RunCommand(const std::function<void()>& handler) noexcept {
    CommandGuard& guard = Guard();
    guard.commandRuns = true;
    guard.dropClicks = false;
    const TClickDispatcher& dispatcher = InstalledDispatcher();
    if (dispatcher) {
        try {
            dispatcher(handler);
        } catch (...) {
            WriteToStderr(StandardExceptionMessage());
        }
    } else {
        RunGuarded(handler, {}, {});
    }
    // The clicks that came during its error box too: they were behind it.
    if (guard.dropClicks) DropClicks(guard);
    guard.dropClicks = false;
    guard.commandRuns = false;
}

void RunAction(const std::function<void()>& action) noexcept {
    try {
        action();
    } catch (...) {
        WriteToStderr(StandardExceptionMessage());
    }
}

// Runs first, then whatever came while it ran, until nothing waits.
void RunInTurn(const std::function<void()>& first) noexcept {
    CommandGuard& guard = Guard();
    guard.inTurn = true;
    RunAction(first);
    while (!guard.waiting.empty()) {
        const std::function<void()> next = std::move(guard.waiting.front().run);
        guard.waiting.pop_front();
        RunAction(next);
    }
    guard.inTurn = false;
}

void Wait(std::function<void()> action, bool click) noexcept {
    try {
        Guard().waiting.push_back({std::move(action), click});
    } catch (...) {
        // Only memory can fail here; what was to wait is lost, and says so.
        WriteToStderr(StandardExceptionMessage());
    }
}

}  // namespace

bool ClickWaits() noexcept {
    // Behind what waits already, even between two commands that waited.
    return Guard().commandRuns || Guard().inTurn;
}

void DispatchClick(const std::function<void()>& handler) noexcept {
    if (!handler) return;
    try {
        if (ClickWaits()) {
            Wait([handler] { RunCommand(handler); }, true);
        } else {
            RunInTurn([&handler] { RunCommand(handler); });
        }
    } catch (...) {
        WriteToStderr(StandardExceptionMessage());
    }
}

bool CommandRunning() noexcept {
    return Guard().commandRuns;
}

void WhenNoCommandRuns(std::function<void()> action) noexcept {
    if (!action) return;
    const CommandGuard& guard = Guard();
    if (guard.commandRuns) {
        Wait(std::move(action), false);
    } else if (guard.inTurn) {
        // Asked for by what runs in its turn now (a close ending the loop): part of it.
        RunAction(action);
    } else {
        RunInTurn(action);
    }
}

void DropWaitingClicks() noexcept {
    Guard().waiting.clear();
}
