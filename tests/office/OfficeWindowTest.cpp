// Visible against a real X server (the test runs under Xvfb): the office's
// window is mapped and unmapped, as the X server itself reports it.
#include "OfficeBackend.h"
#include "OfficeTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using office::OfficeBackend;
using pphost::SchemeEntry;

std::string Run(const std::string& command) {
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return output;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
    return output;
}

// The X window whose name starts with title, and whether the server shows it.
struct XWindow {
    std::string id;
    bool viewable = false;
};

std::optional<XWindow> FindWindow(const std::string& title) {
    const std::string tree = Run("xwininfo -root -tree 2>/dev/null");
    for (std::size_t at = tree.find("\"" + title); at != std::string::npos; at = tree.find("\"" + title, at + 1)) {
        const std::size_t lineStart = tree.rfind('\n', at) + 1;
        const std::size_t idStart = tree.find("0x", lineStart);
        if (idStart == std::string::npos || idStart > at) continue;
        XWindow window{tree.substr(idStart, tree.find(' ', idStart) - idStart)};
        window.viewable = Run("xwininfo -id " + window.id + " 2>/dev/null").find("IsViewable") != std::string::npos;
        if (window.viewable) return window;
        return window;
    }
    return std::nullopt;
}

// The X server takes its time to map a window; waits for the state wanted.
bool WaitForViewable(const std::string& title, bool viewable) {
    for (int i = 0; i < 100; ++i) {
        const auto window = FindWindow(title);
        if ((window && window->viewable) == viewable) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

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
    std::unique_ptr<OfficeBackend> backend;
};

TEST_F(OfficeWindowTest, VisibleMapsAndUnmapsTheOfficesWindow) {
    const auto p = backend->AddPresentation(true);
    const auto hidden = backend->AddPresentation(false);  // made without a window: never shown
    EXPECT_FALSE(backend->WindowShown(p));
    EXPECT_TRUE(WaitForViewable("Presentation1", false));

    backend->SetVisible(true);
    EXPECT_TRUE(backend->Visible());
    EXPECT_TRUE(backend->WindowShown(p));
    EXPECT_FALSE(backend->WindowShown(hidden));
    EXPECT_TRUE(WaitForViewable("Presentation1", true));
    EXPECT_TRUE(WaitForViewable("Presentation2", false));

    // A presentation added while the office is visible shows at once.
    const auto later = backend->AddPresentation(true);
    EXPECT_TRUE(backend->WindowShown(later));

    backend->SetVisible(false);
    EXPECT_FALSE(backend->Visible());
    EXPECT_FALSE(backend->WindowShown(p));
    EXPECT_TRUE(WaitForViewable("Presentation1", false));
}

// With SLIDEREMOTE_OFFICE_SCREENSHOT=<file.png>: three slides, 1 and 3
// recoloured, the window captured (needs ImageMagick's import).
TEST_F(OfficeWindowTest, ScreenshotOfARecolouredPresentation) {
    const char* file = std::getenv("SLIDEREMOTE_OFFICE_SCREENSHOT");
    if (!file) GTEST_SKIP() << "set SLIDEREMOTE_OFFICE_SCREENSHOT to take one";
    const auto p = backend->AddPresentation(true);
    backend->AddSlide(p, 2, 2);
    backend->AddSlide(p, 3, 2);
    const auto slides = backend->Slides(p);
    const std::vector range = {slides[0], slides[2]};
    backend->SetSchemeColor(p, range, SchemeEntry::Background, 0x0000FF);
    backend->SetSchemeColor(p, range, SchemeEntry::Foreground, 0xFFFFFF);
    backend->SetVisible(true);
    ASSERT_TRUE(WaitForViewable("Presentation1", true));
    std::this_thread::sleep_for(std::chrono::seconds(3));  // let it paint
    const auto window = FindWindow("Presentation1");
    ASSERT_TRUE(window);
    EXPECT_EQ(std::system(("import -window " + window->id + " '" + std::string(file) + "'").c_str()), 0);
}

}  // namespace
