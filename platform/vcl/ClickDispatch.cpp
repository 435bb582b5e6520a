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
    std::fputs(platform::vcl::ErrorBoxText(message).c_str(), stderr);
    std::fputc('\n', stderr);
}

// Runs what the dispatch does around a command (waiting, running in turn,
// handing a command to the installed dispatch), which callers of the event
// loop, and the loop itself, take for never failing: a failure of its own
// ends there, its message on stderr.
template <typename Work>
void OrToStderr(const Work& work) noexcept {
    try {
        work();
    } catch (...) {
        // Nothing above it expects a failure: here is where one ends.
        WriteToStderr(StandardExceptionMessage());
    }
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
        // Whatever else was thrown has no text of its own.
        return "Unknown failure";
    }
}

namespace {

// The message of the failure being handled: messageOf's, or the standard one
// where there is none, or where messageOf fails as well.
std::string MessageOfCurrentFailure(const TExceptionMessage& messageOf) {
    try {
        return messageOf ? messageOf() : StandardExceptionMessage();
    } catch (...) {
        // messageOf's own failure now: the standard message names it.
        return StandardExceptionMessage();
    }
}

// Asks the installed rule whether the failure being handled drops the clicks that wait.
void NoteWhetherClicksDrop() noexcept {
    try {
        const TFailureDropsClicks& dropsClicks = InstalledDropRule();
        if (dropsClicks && dropsClicks()) Guard().dropClicks = true;
    } catch (...) {
        // A rule that fails drops nothing.
    }
}

}  // namespace

void RunGuarded(const std::function<void()>& handler, const TExceptionMessage& messageOf,
                const TShowMessage& show) noexcept {
    std::string message;
    try {
        handler();
        return;
    } catch (...) {
        // The boundary of every command: no failure of a click handler goes
        // on into the event loop, which knows nothing of it.
        message = MessageOfCurrentFailure(messageOf);
        NoteWhetherClicksDrop();
    }
    try {
        if (show) {
            show(message);
            return;
        }
    } catch (...) {
        // The box itself failed (memory, the toolkit): the message still goes to stderr.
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
        OrToStderr([&] { dispatcher(handler); });
    } else {
        RunGuarded(handler, {}, {});
    }
    // The clicks that came during its error box too: they were behind it.
    if (guard.dropClicks) DropClicks(guard);
    guard.dropClicks = false;
    guard.commandRuns = false;
}

void RunAction(const std::function<void()>& action) noexcept {
    OrToStderr(action);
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
    // Only memory can fail here; what was to wait is lost, and says so.
    OrToStderr([&] { Guard().waiting.push_back({std::move(action), click}); });
}

}  // namespace

bool ClickWaits() noexcept {
    // Behind what waits already, even between two commands that waited.
    return Guard().commandRuns || Guard().inTurn;
}

void DispatchClick(const std::function<void()>& handler) noexcept {
    if (!handler) return;
    // Only the copy of the handler can fail here (memory): the click is lost, and says so.
    OrToStderr([&handler] {
        if (ClickWaits()) {
            Wait([handler] { RunCommand(handler); }, true);
        } else {
            RunInTurn([&handler] { RunCommand(handler); });
        }
    });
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
