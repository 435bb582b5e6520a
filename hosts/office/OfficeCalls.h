// The calls to one office, each made on a thread of their own, so that the
// thread that asks never blocks inside the office: it waits as it is told
// (keeping its event loop running), and a call that is not answered can be
// given up. Only one call is out at a time; a call made by a call that is out
// (on the worker itself) runs at once.
//
// A call may leave work for when the calls pause (Later): the remote's one
// click is several calls in quick succession, and what can wait for the last
// of them (the office's views brought up to date) is done once, soon after.
#pragma once

#include "platform/vcl/HostCallWait.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace hosts::office {

// How long work left for when the calls pause waits (OfficeCalls::Later).
struct CallPauses {
    std::chrono::milliseconds pause{3};
    std::chrono::milliseconds longest{100};
};

class OfficeCalls {
public:
    using Pauses = CallPauses;

    // abandon makes a call that is out end soon (by taking the connection
    // down); it is called on the asking thread when a call is given up. end
    // ends the office itself, for a call that abandon did not end in time.
    OfficeCalls(std::function<void()> abandon, std::function<void()> end, Pauses pauses = {});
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

    // Leaves work to run on the worker once no call has come for a pause, or
    // after the first call that ends the longest wait after it was left,
    // whichever is sooner. Called by a job, on the worker; work catches what
    // it throws. What is left when the worker ends is dropped, not run.
    void Later(std::function<void()> work);
    // Runs the work left for later at once; called by a job, on the worker.
    void RunLater();
    // Forgets the work left for later without running it.
    void DropLater();

private:
    void Work();
    bool Finished(std::chrono::milliseconds timeout);
    // With mutex_ held by lock: runs the work left, the mutex let go meanwhile.
    void RunLater(std::unique_lock<std::mutex>& lock);

    std::function<void()> abandon_;
    std::function<void()> end_;
    const Pauses pauses_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* job_ = nullptr;
    bool stop_ = false;
    bool abandoned_ = false;
    std::vector<std::function<void()>> later_;
    std::chrono::steady_clock::time_point laterSince_;
    std::chrono::steady_clock::time_point lastCall_;
    std::thread worker_;
};

}  // namespace hosts::office
