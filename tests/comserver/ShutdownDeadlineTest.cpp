// The bound on the server's last step: a process stuck past it is ended, one
// done within it ends as it would have.
#include "tests/comserver/ServerProcesses.h"

#include <gtest/gtest.h>

#include <optional>

namespace comservertest {
namespace {

TEST(ShutdownDeadlineTest, AProcessStuckPastItIsEnded) {
    // Within 10 s, not after the 20 s it sleeps, and with 0 rather than its own 1.
    EXPECT_EQ(RunToEnd(L"\"" + ThisProgram() + L"\" --past-deadline", 10000), std::optional<DWORD>(0));
}

TEST(ShutdownDeadlineTest, AProcessDoneWithinItEndsAsItWould) {
    EXPECT_EQ(RunToEnd(L"\"" + ThisProgram() + L"\" --within-deadline", 10000), std::optional<DWORD>(3));
}

}  // namespace
}  // namespace comservertest
