// Work a call leaves for when the calls pause: run once, on the worker, when
// no call has come for the pause; held off by calls that follow at once, but
// not for longer than the longest wait; at once when asked; never after the
// worker has ended.
#include "hosts/office/OfficeCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
using hosts::office::OfficeCalls;

// Long enough that a test's calls, made one after another, come well within them.
constexpr OfficeCalls::Pauses kPauses{.pause = 300ms, .longest = 1500ms};

// Waits up to a few seconds for the count to reach n.
bool Reaches(const std::atomic<int>& count, int n) {
    for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
        if (count.load() >= n) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

TEST(OfficeCallsTest, WorkLeftRunsOnceOnTheWorkerWhenTheCallsPause) {
    OfficeCalls calls({}, {}, kPauses);
    std::atomic<int> ran{0};
    std::thread::id worker;
    std::thread::id where;
    const auto start = std::chrono::steady_clock::now();
    calls.Run([&] {
        worker = std::this_thread::get_id();
        calls.Later([&] {
            where = std::this_thread::get_id();
            ++ran;
        });
    });
    // Calls that follow at once hold it off.
    for (int n = 0; n < 3; ++n) {
        calls.Run([&] { EXPECT_EQ(ran.load(), 0) << "call " << n; });
        std::this_thread::sleep_for(kPauses.pause / 6);
    }
    ASSERT_TRUE(Reaches(ran, 1));
    EXPECT_GE(std::chrono::steady_clock::now() - start, kPauses.pause + 2 * kPauses.pause / 6);
    EXPECT_EQ(where, worker);
    std::this_thread::sleep_for(kPauses.pause * 2);
    EXPECT_EQ(ran.load(), 1);
}

TEST(OfficeCallsTest, CallsThatKeepComingHoldTheWorkOffNoLongerThanTheLongestWait) {
    OfficeCalls calls({}, {}, kPauses);
    std::atomic<int> ran{0};
    const auto start = std::chrono::steady_clock::now();
    calls.Run([&] { calls.Later([&] { ++ran; }); });
    while (ran.load() == 0 && std::chrono::steady_clock::now() - start < kPauses.longest * 3) {
        calls.Run([] {});
        std::this_thread::sleep_for(kPauses.pause / 10);
    }
    EXPECT_EQ(ran.load(), 1);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, kPauses.longest);
    EXPECT_LT(took, kPauses.longest + kPauses.pause);
}

TEST(OfficeCallsTest, WorkLeftRunsAtOnceWhenAskedAndIsDroppedWhenForgotten) {
    std::atomic<int> ran{0};
    {
        OfficeCalls calls({}, {}, kPauses);
        calls.Run([&] {
            calls.Later([&] { ++ran; });
            calls.Later([&] { ++ran; });
        });
        calls.Run([&] { calls.RunLater(); });
        EXPECT_EQ(ran.load(), 2);
        // What a call leaves and the worker's end forgets is not run.
        calls.Run([&] { calls.Later([&] { ran += 10; }); });
        calls.DropLater();
        std::this_thread::sleep_for(kPauses.pause * 2);
        EXPECT_EQ(ran.load(), 2);
        calls.Run([&] { calls.Later([&] { ran += 100; }); });
    }
    EXPECT_EQ(ran.load(), 2);
}

TEST(OfficeCallsTest, WorkLeftThatThrowsLeavesTheRestAndTheCallsGoingOn) {
    OfficeCalls calls({}, {}, kPauses);
    std::atomic<int> ran{0};
    calls.Run([&] {
        calls.Later([] { throw std::runtime_error("the office has gone"); });
        calls.Later([&] { ++ran; });
    });
    ASSERT_TRUE(Reaches(ran, 1));
    calls.Run([&] { ++ran; });
    EXPECT_EQ(ran.load(), 2);
}

}  // namespace
