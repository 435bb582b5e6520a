// Visible against a real X server (the test runs under Xvfb): the office's
// window is mapped and unmapped, as the X server itself reports it.
#include "hosts/office/OfficeBackend.h"
#include "tests/office/OfficeInspector.h"
#include "tests/office/OfficeTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using hosts::SchemeEntry;
using hosts::office::OfficeBackend;
using officetest::FindWindow;
using officetest::WaitForViewable;

class OfficeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("SLIDEREMOTE_REQUIRE_DISPLAY")) FAIL() << "no X display";
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        }
        backend = std::make_unique<OfficeBackend>(officetest::TestOptions(false));
    }
    void TearDown() override {
        if (backend) backend->Quit();  // shown offices stay open otherwise
    }
    hosts::office::OfficeInspector Inspect() { return hosts::office::OfficeInspector(*backend); }
    std::unique_ptr<OfficeBackend> backend;
};

TEST_F(OfficeWindowTest, VisibleMapsAndUnmapsTheOfficesWindow) {
    const auto p = backend->AddPresentation(true);
    const auto hidden = backend->AddPresentation(false);  // made without a window: never shown
    EXPECT_FALSE(Inspect().WindowShown(p));
    EXPECT_TRUE(WaitForViewable("Presentation1", false));
    // Nobody sees them: no view for the office to keep up to date at each change.
    EXPECT_FALSE(Inspect().HasView(p));
    EXPECT_FALSE(Inspect().HasView(hidden));

    backend->SetVisible(true);
    EXPECT_TRUE(backend->Visible());
    EXPECT_TRUE(Inspect().WindowShown(p));
    EXPECT_TRUE(Inspect().HasView(p));
    EXPECT_EQ(Inspect().WindowTitle(p), "Presentation1");
    EXPECT_FALSE(Inspect().WindowShown(hidden));
    EXPECT_FALSE(Inspect().HasView(hidden));
    EXPECT_TRUE(WaitForViewable("Presentation1", true));
    EXPECT_TRUE(WaitForViewable("Presentation2", false));

    // A presentation added while the office is visible shows at once.
    const auto later = backend->AddPresentation(true);
    EXPECT_TRUE(Inspect().WindowShown(later));

    backend->SetVisible(false);
    EXPECT_FALSE(backend->Visible());
    EXPECT_FALSE(Inspect().WindowShown(p));
    EXPECT_TRUE(WaitForViewable("Presentation1", false));
}

TEST_F(OfficeWindowTest, AShownOfficeStaysOpenForItsUserWhenLetGo) {
    backend->AddPresentation(true);
    backend->SetVisible(true);
    const pid_t pid = Inspect().ProcessId();
    backend.reset();
    EXPECT_TRUE(officetest::ProcessAlive(pid));
    EXPECT_TRUE(WaitForViewable("Presentation1", true));
    kill(-pid, SIGKILL);
}

}  // namespace
