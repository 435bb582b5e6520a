// The dispatch in which every click handler runs: no failure ever leaves it,
// and no command ever starts inside another.
//
// The controls only call DispatchClick; what a failure turns into is decided
// by the application object, which installs its dispatch (the error box) while
// it exists, and by the program, which says how a failure reads as a message.
//
// A command lasts from its click until its dispatch has ended, the error box
// included. Messages still reach the window meanwhile: the system's COM
// delivers sent ones while a host call waits, and the error box's loop
// delivers the rest. A click that arrives then waits, as does whatever would
// close the window or end the program, and all of it runs once the command
// has ended, in the order it came; but when the command failed because the
// presentation program has gone, the clicks that waited behind it are dropped
// (what would close the window or end the program still runs).
#pragma once

#include <functional>
#include <string>
#include <type_traits>

// The message of the failure being handled. Called only inside a catch block,
// where it may rethrow the current exception to look at it.
using TExceptionMessage = std::function<std::string()>;
// Shows a failure's message.
using TShowMessage = std::function<void(const std::string& message)>;
// Whether the failure being handled leaves nothing for the clicks that wait
// behind its command (the presentation program has gone). Called only inside
// a catch block, as TExceptionMessage is.
using TFailureDropsClicks = std::function<bool()>;
// Runs a handler with whatever becomes of its failure.
using TClickDispatcher = std::function<void(const std::function<void()>& handler)>;

// The message of any failure: what() of a standard exception, "Out of memory"
// for a failed allocation, "Unknown failure" for anything else.
std::string StandardExceptionMessage();

// Runs handler; a failure that leaves it is made a message by messageOf
// (StandardExceptionMessage when that is empty or fails too) and handed to
// show. Should show fail as well, the text goes to stderr. A failure that the
// installed TFailureDropsClicks names drops the clicks that wait once the
// running command has ended.
void RunGuarded(const std::function<void()>& handler, const TExceptionMessage& messageOf,
                const TShowMessage& show) noexcept;

// Installs the dispatch that DispatchClick uses; an empty one restores the
// default, which writes a failure's message to stderr.
void SetClickDispatcher(TClickDispatcher dispatcher);
// Installs the rule by which a failure drops the clicks that wait; none
// (the default) drops none.
void SetFailureDropsClicks(TFailureDropsClicks dropsClicks);
// Runs a control's click handler (nothing when it is empty) within the
// installed dispatch: at once when no command runs, otherwise after the
// running command and everything that waits already.
void DispatchClick(const std::function<void()>& handler) noexcept;

// A control's click event: its handler, given the control, within the dispatch.
template <typename Object>
void DispatchClick(const std::function<void(Object*)>& handler, std::type_identity_t<Object>* sender) noexcept {
    if (!handler) return;
    try {
        DispatchClick([handler, sender] { handler(sender); });
    } catch (...) {
        // Only memory can fail in the copy: the click is lost.
    }
}

// A click that changed its control before it came (a check box's toggle):
// when it must wait, the change is undone now and made again in its turn, so
// that the control changes when its click runs, from the state that the
// clicks before it left. toggle makes the change and undoes it alike.
template <typename Object>
void DispatchToggleClick(const std::function<void(Object*)>& handler, std::type_identity_t<Object>* sender,
                         const std::function<void()>& toggle) noexcept;

// Whether a command runs now (its error box included).
bool CommandRunning() noexcept;
// Runs action at once when no command runs; otherwise it waits with the
// clicks and runs in its turn, after the running command.
void WhenNoCommandRuns(std::function<void()> action) noexcept;
// Forgets every click and action that waits: the program is ending.
void DropWaitingClicks() noexcept;

// Whether a click dispatched now would wait.
bool ClickWaits() noexcept;

template <typename Object>
void DispatchToggleClick(const std::function<void(Object*)>& handler, std::type_identity_t<Object>* sender,
                         const std::function<void()>& toggle) noexcept {
    try {
        const bool waits = ClickWaits();
        if (waits) toggle();
        DispatchClick([handler, sender, toggle, waits] {
            if (waits) toggle();
            if (handler) handler(sender);
        });
    } catch (...) {
        // Only memory can fail in the copy: the click is lost.
    }
}
