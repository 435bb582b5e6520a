// The calls to one office, each made on a thread of their own, so that the
// thread that asks never blocks inside the office: it waits as it is told
// (keeping its event loop running), and a call that is not answered can be
// given up. Only one call is out at a time; a call made by a call that is out
// (on the worker itself) runs at once.
#pragma once

#include "platform/vcl/HostCallWait.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace office {

class OfficeCalls {
public:
    // abandon makes a call that is out end soon (by taking the connection
    // down); it is called on the asking thread when a call is given up. end
    // ends the office itself, for a call that abandon did not end in time.
    OfficeCalls(std::function<void()> abandon, std::function<void()> end);
    // Ends the worker, after the call out has ended.
    ~OfficeCalls();
    OfficeCalls(const OfficeCalls&) = delete;
    OfficeCalls& operator=(const OfficeCalls&) = delete;

    // Runs job on the worker and waits for it: through wait when there is
    // one, else blocking; at most bound when one is given. Returns false when
    // the call was given up (the user stopped waiting, or the bound passed):
    // abandon has then been called and the job has ended before this returns.
    bool Run(const std::function<void()>& job, const THostCallWait& wait = {},
             std::optional<std::chrono::milliseconds> bound = std::nullopt);
    // Whether a call has been given up: the connection is down since.
    bool Abandoned() const;

private:
    void Work();
    bool Finished(std::chrono::milliseconds timeout);

    std::function<void()> abandon_;
    std::function<void()> end_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* job_ = nullptr;
    bool stop_ = false;
    bool abandoned_ = false;
    std::thread worker_;
};

}  // namespace office
