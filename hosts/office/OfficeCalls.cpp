/*
 * Hands jobs one at a time from the asking threads to a single worker thread, through the pointer
 * job_ guarded by mutex_. Run puts its job there and waits until Work sets the pointer back to
 * null; one condition variable carries both changes, so each waiter tests its own condition.
 * Between jobs Work also runs what Later queued. Jobs and queued work run with the mutex released,
 * so they can call back into this class.
 */
#include "hosts/office/OfficeCalls.h"

namespace hosts::office {

OfficeCalls::OfficeCalls(std::function<void()> abandon, std::function<void()> end, Pauses pauses)
    : abandon_(std::move(abandon)), end_(std::move(end)), pauses_(pauses), worker_([this] { Work(); }) {}

OfficeCalls::~OfficeCalls() {
    {
        std::unique_lock lock(mutex_);
        // stop_ may be set only once no job is out, since Work leaves its loop when it wakes
        // without one.
        changed_.wait(lock, [this] { return job_ == nullptr; });
        stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void OfficeCalls::Work() {
    std::unique_lock lock(mutex_);
    const auto called = [this] { return stop_ || job_ != nullptr; };
    for (;;) {
        if (later_.empty()) {
            // With the default pauses, work left at 0 ms while the last call ended at 98 ms is due
            // at 100 ms, not 101.
            changed_.wait(lock, called);
        } else if (!changed_.wait_until(lock, std::min(lastCall_ + pauses_.pause, laterSince_ + pauses_.longest),
                                        called)) {
            RunLater(lock);
            continue;
        }
        // Woken without a job means stop_ is set; whatever is still in later_ stays unrun.
        if (job_ == nullptr) return;
        const std::function<void()>& job = *job_;
        lock.unlock();
        // The job catches what it throws: nothing leaves it.
        job();
        lock.lock();
        // This tells Run that its job has ended. The caller's function may be gone from here on,
        // so job must not be used again.
        job_ = nullptr;
        lastCall_ = std::chrono::steady_clock::now();
        changed_.notify_all();
        // Calls that keep coming do not hold the work off for long.
        if (!later_.empty() && lastCall_ >= laterSince_ + pauses_.longest) RunLater(lock);
    }
}

void OfficeCalls::RunLater(std::unique_lock<std::mutex>& lock) {
    std::vector<std::function<void()>> work;
    // Work that calls Later then fills a fresh list instead of changing the one being looped over.
    work.swap(later_);
    lock.unlock();
    for (const auto& each : work) {
        try {
            each();
        } catch (...) {
        }
    }
    lock.lock();
}

void OfficeCalls::Later(std::function<void()> work) {
    const std::lock_guard lock(mutex_);
    // Only the first item sets the time, so further ones cannot put off the longest wait.
    if (later_.empty()) laterSince_ = std::chrono::steady_clock::now();
    later_.push_back(std::move(work));
}

void OfficeCalls::RunLater() {
    std::unique_lock lock(mutex_);
    RunLater(lock);
}

void OfficeCalls::DropLater() {
    // Outlives the lock, so that the dropped functions are destroyed with the mutex free.
    std::vector<std::function<void()>> dropped;
    {
        const std::lock_guard lock(mutex_);
        dropped.swap(later_);
    }
}

bool OfficeCalls::Finished(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return job_ == nullptr; });
}

bool OfficeCalls::Abandoned() const {
    const std::lock_guard lock(mutex_);
    return abandoned_;
}

bool OfficeCalls::Run(const std::function<void()>& job, const THostCallWait& wait,
                      std::optional<std::chrono::milliseconds> bound) {
    // A job that queued another would wait for its own end forever.
    if (std::this_thread::get_id() == worker_.get_id()) {
        job();
        return true;
    }
    // Taken before queueing: with a bound of 3000 ms, 1000 ms spent behind another job leaves
    // 2000.
    const auto since = std::chrono::steady_clock::now();
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return job_ == nullptr; });
        job_ = &job;
    }
    changed_.notify_all();

    // Most calls are answered at once: those are not worth a wait of the
    // caller's kind.
    constexpr std::chrono::milliseconds kQuickAnswer{20};
    bool ended = Finished(bound ? std::min(*bound, kQuickAnswer) : kQuickAnswer);
    bool timedOut = false;
    if (!ended) {
        const auto finished = [&](std::chrono::milliseconds timeout) {
            if (bound) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    since + *bound - std::chrono::steady_clock::now());
                if (left <= std::chrono::milliseconds::zero()) {
                    timedOut = true;
                    return true;  // ends the wait; the call is given up below
                }
                timeout = std::min(timeout, left);
            }
            return Finished(timeout);
        };
        if (wait) {
            ended = wait(THostCall{.finished = finished, .since = since, .mayStop = !bound});
        } else {
            while (!finished(std::chrono::milliseconds(100))) {
            }
            ended = true;
        }
        // On a timeout finished returned true only to end the wait, so ask whether the job really
        // ended.
        if (timedOut) ended = Finished(std::chrono::milliseconds::zero());
    }
    if (ended) return true;

    {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    if (abandon_) abandon_();
    // The job refers to its caller's frame: it must have ended before that goes.
    if (!Finished(std::chrono::seconds(3)) && end_) end_();
    while (!Finished(std::chrono::seconds(1))) {
    }
    return false;
}

}  // namespace hosts::office
