#include "ClickDispatch.h"

#include "MessageText.h"

#include <cstdio>
#include <exception>
#include <new>
#include <utility>

namespace {

TClickDispatcher& InstalledDispatcher() {
    static TClickDispatcher dispatcher;
    return dispatcher;
}

void WriteToStderr(const std::string& message) {
    std::fputs(rules::ErrorBoxText(message).c_str(), stderr);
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

void DispatchClick(const std::function<void()>& handler) noexcept {
    if (!handler) return;
    const TClickDispatcher& dispatcher = InstalledDispatcher();
    if (dispatcher) {
        try {
            dispatcher(handler);
        } catch (...) {
            WriteToStderr(StandardExceptionMessage());
        }
        return;
    }
    RunGuarded(handler, {}, {});
}
