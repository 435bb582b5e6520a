// An office that does not answer (stopped with SIGSTOP): the caller's thread
// waits through the backend's wait, may stop waiting, and every bounded step
// (the liveness check, the shutdown) ends on time.
#include "hosts/office/OfficeBackend.h"
#include "hosts/office/OfficeErrors.h"
#include "hosts/office/OfficeInstallation.h"
#include "tests/office/OfficeInspector.h"
#include "tests/office/OfficeTestSupport.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <chrono>
#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using hosts::HostError;
using hosts::office::OfficeBackend;
using officetest::ProcessAlive;

// Seconds since a moment, for the messages of failed expectations.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What the backend's wait was asked, and how it answers: it waits until the
// call ends, or gives up after giveUpAfter when that is set; after
// resumeAfter it lets the office go on (SIGCONT).
struct ScriptedWait {
    std::optional<std::chrono::milliseconds> giveUpAfter;
    std::optional<std::chrono::milliseconds> resumeAfter;
    pid_t office = 0;
    int waits = 0;
    int stoppable = 0;

    bool operator()(const THostCall& call) {
        ++waits;
        if (call.mayStop) ++stoppable;
        bool resumed = false;
        for (;;) {
            if (call.finished(20ms)) return true;
            const auto out = Clock::now() - call.since;
            if (resumeAfter && !resumed && out >= *resumeAfter) {
                kill(-office, SIGCONT);
                resumed = true;
            }
            if (call.mayStop && giveUpAfter && out >= *giveUpAfter) return false;
        }
    }
};

class OfficeHangTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(hosts::office::OfficeInstalled());
        auto options = officetest::TestOptions();
        options.wait = [this](const THostCall& call) { return wait(call); };
        backend = std::make_unique<OfficeBackend>(options);
        pid = hosts::office::OfficeInspector(*backend).ProcessId();
        wait.office = pid;
        presentation = backend->AddPresentation(false);
        wait.waits = 0;
        wait.stoppable = 0;
    }
    void TearDown() override {
        if (pid > 0) kill(-pid, SIGCONT);
        backend.reset();
        if (pid > 0 && ProcessAlive(pid)) kill(-pid, SIGKILL);
    }
    void Stop() { ASSERT_EQ(kill(-pid, SIGSTOP), 0); }

    ScriptedWait wait;
    std::unique_ptr<OfficeBackend> backend;
    pid_t pid = 0;
    hosts::PresentationId presentation = 0;
};

TEST_F(OfficeHangTest, StoppingTheWaitCancelsTheCallAndTheOfficeIsGone) {
    wait.giveUpAfter = 1s;
    Stop();
    const auto start = Clock::now();
    EXPECT_TRUE(testhost::Throws<HostError>([&] { backend->AddSlide(presentation, 2, 2); },
                                            [](const HostError& e) {
                                                EXPECT_EQ(e.Code(), RPC_E_CALL_CANCELED);
                                                EXPECT_EQ(e.Description(), "");
                                            }));
    EXPECT_LT(SecondsSince(start), 5.0);
    EXPECT_EQ(wait.waits, 1);
    EXPECT_EQ(wait.stoppable, 1);
    // Gone for this host: no further call goes out, and the next start makes a new office.
    EXPECT_FALSE(backend->Running());
    EXPECT_TRUE(testhost::Throws<HostError>(
        [&] { backend->Slides(presentation); },
        [](const HostError& e) { EXPECT_EQ(e.Code(), HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)); }));
    EXPECT_EQ(wait.waits, 1);
    // Never shown, it could not be reached by anyone: it ends with the backend.
    backend.reset();
    EXPECT_TRUE(officetest::WaitForEnd(pid));
}

TEST_F(OfficeHangTest, WaitingLongerGetsTheAnswerOnceTheOfficeGoesOn) {
    wait.resumeAfter = 1500ms;
    Stop();
    const hosts::SlideId slide = backend->AddSlide(presentation, 2, 2);
    EXPECT_EQ(wait.waits, 1);
    EXPECT_EQ(backend->Slides(presentation).back(), slide);
    EXPECT_TRUE(backend->Running());
    EXPECT_EQ(hosts::office::OfficeInspector(*backend).PageCount(presentation), 2);
}

TEST_F(OfficeHangTest, TheLivenessCheckOfAStoppedOfficeIsBoundedAndAsksNothing) {
    wait.giveUpAfter = 0ms;  // would stop at once, were it asked
    Stop();
    const auto start = Clock::now();
    EXPECT_FALSE(backend->Running());
    const double took = SecondsSince(start);
    EXPECT_GE(took, 2.5);
    EXPECT_LT(took, 8.0);
    EXPECT_EQ(wait.stoppable, 0);
}

TEST_F(OfficeHangTest, LettingGoOfAStoppedNeverShownOfficeIsBoundedAndEndsIt) {
    backend->AddSlide(presentation, 2, 2);  // modified: closing must not ask
    Stop();
    const auto start = Clock::now();
    backend.reset();
    EXPECT_LT(SecondsSince(start), 20.0);
    EXPECT_TRUE(officetest::WaitForEnd(pid));
}

TEST_F(OfficeHangTest, QuittingAStoppedOfficeIsBoundedAndAsksNothing) {
    wait.giveUpAfter = 0ms;
    Stop();
    const auto start = Clock::now();
    backend->Quit();
    EXPECT_LT(SecondsSince(start), 20.0);
    EXPECT_EQ(wait.stoppable, 0);
    EXPECT_TRUE(officetest::WaitForEnd(pid));
}

TEST_F(OfficeHangTest, LettingGoOfADeadOfficeAsksItNothing) {
    ASSERT_EQ(kill(-pid, SIGKILL), 0);
    ASSERT_TRUE(officetest::WaitForEnd(pid));
    const auto start = Clock::now();
    backend.reset();
    EXPECT_LT(SecondsSince(start), 1.0);
    EXPECT_EQ(wait.waits, 0);
}

}  // namespace
