// The commands driven many times against the built-in host, without a window:
// every object, string and array they make comes back, and the process's
// memory stays flat.
#include "automation/LateBoundCall.h"
#include "commands/HostCommands.h"
#include "commands/RecolourCommand.h"
#include "hosts/builtin/Application.h"
#include "hosts/builtin/DispatchObject.h"
#include "platform/ole/ComApartment.h"
#include "tests/support/LeakGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#ifdef _WIN32
#include "hosts/builtin/MemoryBackend.h"
#include "tests/support/ProcessClass.h"

#include <psapi.h>
#else
#include "tests/support/BuiltInHost.h"
#endif

#if defined(__SANITIZE_ADDRESS__)
#define SLIDEREMOTE_SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SLIDEREMOTE_SOAK_UNDER_ASAN 1
#endif
#endif

namespace {

// The full counts run under the sanitizers too (about 17 s there against
// 0.6 s here), so no scaling is needed. The sanitizers' quarantine of freed
// blocks makes resident memory grow by design, so flatness is measured only
// in the plain build; LeakSanitizer and the counters catch leaks there.
#ifdef SLIDEREMOTE_SOAK_UNDER_ASAN
constexpr bool kMeasureMemory = false;
#else
constexpr bool kMeasureMemory = true;
#endif

// The counts are the build's to set (tests/soak/CMakeLists.txt).
#ifndef SLIDEREMOTE_SOAK_CLICKS
#define SLIDEREMOTE_SOAK_CLICKS 100'000
#endif
#ifndef SLIDEREMOTE_SOAK_CYCLES
#define SLIDEREMOTE_SOAK_CYCLES 2'000
#endif
constexpr int kClicks = SLIDEREMOTE_SOAK_CLICKS;
constexpr int kCycles = SLIDEREMOTE_SOAK_CYCLES;

// Resident memory may move by allocator bookkeeping alone (an arena grown or
// trimmed by a page or a few); here it does not move at all. The smallest
// heap block is 32 bytes, so a leak of one block per click grows it by
// 90,000 * 32 bytes = 2.8 MiB, of two blocks per cycle by 1,800 * 64 bytes =
// 112 KiB: 64 KiB lies between the noise and those. Smaller leaks per cycle
// are left to LeakSanitizer and the counters.
constexpr long kResidentToleranceBytes = 64 * 1024;

long ResidentBytes() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long>(counters.WorkingSetSize);
#else
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4096;
#endif
}

struct Counts {
    std::size_t hostObjects = hosts::builtin::LiveObjectCount();
    testhost::LeakGuard layer;
};

void ExpectCountsBackTo(const Counts& start) {
    EXPECT_EQ(hosts::builtin::LiveObjectCount(), start.hostObjects);
    start.layer.ExpectNoneLeft();
    EXPECT_FALSE(hosts::builtin::HostRunning());
}

std::int32_t SchemeColour(const Variant& app, std::int32_t slide, std::int32_t entry) {
    const Variant slides = Get(Get(app, "ActivePresentation"), "Slides");
    const Variant scheme = Get(CallFor(slides, "Item", {slide}), "ColorScheme");
    return Get(CallFor(scheme, "Colors", {entry}), "RGB").Get().lVal;
}

#ifdef _WIN32
// {0B6F61D6-46CA-47B6-B77A-702788C5B806}: the built-in host as a class of the test process.
constexpr CLSID kSoakHostClsid = {0x0B6F61D6, 0x46CA, 0x47B6, {0xB7, 0x7A, 0x70, 0x27, 0x88, 0xC5, 0xB8, 0x06}};
#endif

class SoakTest : public testing::Test {
protected:
#ifdef _WIN32
    // The built-in host serves "PowerPoint.Application" from this process, so
    // that its objects are counted here.
    void SetUp() override {
        apartment_.emplace();
        ASSERT_GE(apartment_->Result(), 0);
        host_ = std::make_unique<testsupport::ProcessClass>(
            kSoakHostClsid, L"PowerPoint.Application", CLSCTX_LOCAL_SERVER, [](REFIID riid, void** ppv) {
                return hosts::builtin::CreateApplication(
                    [] { return std::make_unique<hosts::builtin::MemoryBackend>(); }, riid, ppv);
            });
    }
    void TearDown() override {
        host_.reset();
        apartment_.reset();
    }

    std::unique_ptr<testsupport::ProcessClass> host_;
#else
    void SetUp() override {
        apartment_.emplace();
        ASSERT_GE(apartment_->Result(), 0);
    }
    void TearDown() override {
        apartment_.reset();
    }

    const platform::ole::ScopedClassRegistration builtInHost_ =
        testhost::RegisterBuiltInHost(hosts::selection::BuiltInWindow::None);
#endif
    std::optional<ComApartment> apartment_;
};

TEST_F(SoakTest, RecolourClicksWithElevenNumbersAndBothListsLeaveNothingBehind) {
    const Counts start;
    long residentAfterFirstTenth = 0;
    {
        Variant app;
        StartHost(app);
        AddPresentation(app);
        for (int n = 0; n < 11; ++n) AddSlide(app);

        // The colours change on every click, so each click does real work on the host.
        int background = 0;
        int text = 0;
        const ReadItemIndex backgroundIndex = [&] { return background; };
        const ReadItemIndex textIndex = [&] { return text; };
        for (int click = 0; click < kClicks; ++click) {
            background = click % 5;
            text = (click + 2) % 5;
            RecolourSlides(app, "1,2,3,4,5,6,7,8,9,10,11", backgroundIndex, textIndex);
            if (click + 1 == kClicks / 10) residentAfterFirstTenth = ResidentBytes();
        }
        const long residentAtEnd = ResidentBytes();
        if (kMeasureMemory) {
            EXPECT_LE(residentAtEnd - residentAfterFirstTenth, kResidentToleranceBytes)
                << "resident after the first tenth " << residentAfterFirstTenth << ", at the end " << residentAtEnd;
        }

        // The last click's colours (index 4 and 1: white and green) are on the first and the eleventh slide.
        EXPECT_EQ(SchemeColour(app, 1, 1), 0x00FFFFFF);
        EXPECT_EQ(SchemeColour(app, 11, 2), 0x00008000);

        QuitHost(app);
    }
    ExpectCountsBackTo(start);
}

TEST_F(SoakTest, StartAddPresentationAddSlidesQuitCyclesLeaveNothingBehind) {
    const Counts start;
    long residentAfterFirstTenth = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        Variant app;
        StartHost(app);
        ASSERT_EQ(app.Type(), VT_DISPATCH);
        AddPresentation(app);
        for (int n = 0; n < 3; ++n) AddSlide(app);
        // Each cycle finds a fresh host: the slides of the last one are gone.
        ASSERT_EQ(Get(Get(Get(app, "ActivePresentation"), "Slides"), "Count").Get().lVal, 3);
        QuitHost(app);
        app.Clear();
        ASSERT_FALSE(hosts::builtin::HostRunning());
        if (cycle + 1 == kCycles / 10) residentAfterFirstTenth = ResidentBytes();
    }
    const long residentAtEnd = ResidentBytes();
    if (kMeasureMemory) {
        EXPECT_LE(residentAtEnd - residentAfterFirstTenth, kResidentToleranceBytes)
            << "resident after the first tenth " << residentAfterFirstTenth << ", at the end " << residentAtEnd;
    }
    ExpectCountsBackTo(start);
}

}  // namespace
