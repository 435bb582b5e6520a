// The recolour command against the built-in presentation host, registered
// under "PowerPoint.Application", with three slides in a new presentation.
#include "automation/LateBoundCall.h"
#include "commands/HostCommands.h"
#include "commands/RecolourCommand.h"
#include "platform/ole/ComApartment.h"
#include "recolour/SlideNumbers.h"
#include "tests/support/BuiltInHost.h"
#include "tests/support/LeakGuard.h"
#include "tests/support/OleCounts.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The red byte is the lowest and the blue byte the third, so 0x00FF0000 is pure blue, not red.
constexpr std::int32_t Blue = 0x00FF0000;   // "Синий", index 2
constexpr std::int32_t White = 0x00FFFFFF;  // "Белый", index 4

struct EntryColours {
    std::int32_t background;
    std::int32_t text;
    bool operator==(const EntryColours&) const = default;
};

class RecolourEndToEndTest : public testing::Test {
protected:
    void SetUp() override {
        // StartHost needs COM up. If an ASSERT here fails, the test body is skipped but TearDown
        // still runs.
        apartment_.emplace();
        ASSERT_GE(apartment_->Result(), 0);
        StartHost(app_);
        ASSERT_EQ(app_.Type(), VT_DISPATCH);
        AddPresentation(app_);
        for (int n = 0; n < 3; ++n) AddSlide(app_);
        before_ = Colours();
    }

    void TearDown() override {
        // The host reference goes first, while COM is still up, and the leak check comes last,
        // because a reference still held would count as a leak.
        app_.Clear();
        apartment_.reset();
        leaks_.ExpectNoneLeft();
    }

    // Entries 1 and 2 of each slide's own colour scheme, read through Item, not Range.
    std::array<EntryColours, 3> Colours() {
        std::array<EntryColours, 3> colours{};
        const Variant slides = Get(Get(app_, "ActivePresentation"), "Slides");
        // Slides and scheme entries are numbered from 1, so slide 3 lands in colours[2].
        for (std::int32_t n = 1; n <= 3; ++n) {
            const Variant scheme = Get(CallFor(slides, "Item", {n}), "ColorScheme");
            const Variant background = Get(CallFor(scheme, "Colors", {std::int32_t{1}}), "RGB");
            const Variant text = Get(CallFor(scheme, "Colors", {std::int32_t{2}}), "RGB");
            EXPECT_EQ(background.Type(), VT_I4);
            EXPECT_EQ(text.Type(), VT_I4);
            colours[static_cast<std::size_t>(n - 1)] = {background.Get().lVal, text.Get().lVal};
        }
        return colours;
    }

    // RecolourSlides takes the two list indices as callables, so the fixed numbers are wrapped. An
    // index of -1 stands for a list with nothing chosen and leaves its entry alone.
    void Recolour(std::string_view text, int background, int foreground) {
        RecolourSlides(
            app_, text, [=] { return background; }, [=] { return foreground; });
    }

    // Members are built in this order and destroyed in reverse: the guard exists before the class
    // is registered, and the registration outlasts the apartment and app_.
    const testhost::LeakGuard leaks_;
    const platform::ole::ScopedClassRegistration builtInHost_ =
        testhost::RegisterBuiltInHost(hosts::selection::BuiltInWindow::None);
    std::optional<ComApartment> apartment_;
    Variant app_;
    std::array<EntryColours, 3> before_{};
};

TEST_F(RecolourEndToEndTest, RecoloursTheTypedSlidesOnly) {
    for (const EntryColours& slide : before_) {
        ASSERT_NE(slide.background, Blue) << "the change would not show";
        ASSERT_NE(slide.text, White) << "the change would not show";
    }

    Recolour("1,3", 2, 4);

    const auto after = Colours();
    EXPECT_EQ(after[0], (EntryColours{Blue, White}));
    EXPECT_EQ(after[1], before_[1]);
    EXPECT_EQ(after[2], (EntryColours{Blue, White}));
}

TEST_F(RecolourEndToEndTest, OneListSetChangesOneEntry) {
    ASSERT_NE(before_[1].text, 0x00008000);
    // The leading space is accepted. Index 1 gives 0x00008000, a half-strength green, and the
    // assertion above makes sure slide 2 does not have it already.
    Recolour(" 2", -1, 1);

    const auto after = Colours();
    EXPECT_EQ(after[0], before_[0]);
    EXPECT_EQ(after[1], (EntryColours{before_[1].background, 0x00008000}));
    EXPECT_EQ(after[2], before_[2]);
}

TEST_F(RecolourEndToEndTest, BadTextChangesNothing) {
    // A trailing space is refused although a leading one is not, and so is the twelve-number list,
    // although it names only slides that exist.
    for (std::string_view text : {"1,3 ", "1;3", "1,2,3,1,2,3,1,2,3,1,2,3"}) {
        SCOPED_TRACE(testing::Message() << "text '" << text << "'");
        EXPECT_THROW(Recolour(text, 2, 4), Exception);
        EXPECT_EQ(Colours(), before_);
    }
}

// The host refuses a slide it does not have; the command reports it and changes nothing.
TEST_F(RecolourEndToEndTest, SlideTheHostDoesNotHaveIsReported) {
    // Slide 1 exists, so unchanged colours show that the good part of a list is not applied when
    // another part fails.
    EXPECT_TRUE(testhost::ThrowsWithMessage<EOleException>(
        [&] { Recolour("1,4", 2, 4); }, "Slides.Range : The slide number 4 is out of range; valid numbers are 1 to 3"));
    EXPECT_EQ(Colours(), before_);
}

}  // namespace
