// The in-memory model tells its observers after every change, and only then.
#include "hosts/builtin/MemoryBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using hosts::SchemeEntry;
using hosts::builtin::MemoryBackend;

// Notifications are counted as the difference in told around each step. The steps build on each
// other and must stay in order: "show again" tells nothing because "show" has already made the
// model visible.
TEST(MemoryBackendTest, ObserversHearOfEveryChangeAndNothingElse) {
    MemoryBackend model;
    int told = 0;
    model.AddObserver([&] { ++told; });
    const auto first = model.AddPresentation(true);
    const auto second = model.AddPresentation(false);
    struct Step {
        const char* what;
        std::function<void()> run;
        int tells;
    };
    // The first step writes slide and the second reads it. Both capture it by reference, so the
    // recolour gets the id that AddSlide returned, not this 0.
    hosts::SlideId slide = 0;
    const Step steps[] = {
        {"add a slide", [&] { slide = model.AddSlide(second, 1, 2); }, 1},
        {"recolour", [&] { model.SetSchemeColor(second, std::vector{slide}, SchemeEntry::Background, 0xFF); }, 1},
        {"show", [&] { model.SetVisible(true); }, 1},
        {"show again", [&] { model.SetVisible(true); }, 0},
        {"activate", [&] { model.Activate(first); }, 1},
        {"activate the active one", [&] { model.Activate(first); }, 0},
        {"read", [&] { (void)model.Slides(second), (void)model.Name(first), (void)model.Presentations(); }, 0},
        {"close", [&] { model.Close(first); }, 1},
        {"quit", [&] { model.Quit(); }, 1},
    };
    for (const Step& step : steps) {
        const int before = told;
        step.run();
        EXPECT_EQ(told - before, step.tells) << step.what;
    }
    // The presentation second was still open when Quit ran, and "show" had made the model visible.
    // Quit therefore has to drop the open presentations and reset the visibility as well as set
    // its flag.
    EXPECT_TRUE(model.State().empty());
    EXPECT_FALSE(model.Visible());
    EXPECT_TRUE(model.HasQuit());
}

TEST(MemoryBackendTest, AnObserverMayRemoveItselfWhileTold) {
    MemoryBackend model;
    int first = 0, second = 0;
    MemoryBackend::ObserverId self = 0;
    // The id is known once AddObserver has returned, so the lambda captures self by reference and
    // reads it when it is told. A copy would hold the initial 0 and remove nothing of its own.
    self = model.AddObserver([&] {
        ++first;
        model.RemoveObserver(self);
    });
    // This observer stands behind the one that removes itself. Removing an entry during the round
    // must not skip it, so two additions give second == 2 while first stays at 1.
    model.AddObserver([&] { ++second; });
    model.AddPresentation(true);
    model.AddPresentation(true);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST(MemoryBackendTest, WithWindowIsKeptAndActivationFollowsTheUser) {
    MemoryBackend model;
    const auto shown = model.AddPresentation(true);
    const auto hidden = model.AddPresentation(false);
    EXPECT_TRUE(model.State()[0].withWindow);
    EXPECT_FALSE(model.State()[1].withWindow);
    model.Activate(shown);
    EXPECT_EQ(model.ActivePresentation(), shown);
    // Closing the active presentation moves activation to one that is still open, even though it
    // was added without a window.
    model.Close(shown);
    EXPECT_EQ(model.ActivePresentation(), hidden);
    EXPECT_THROW(model.Name(shown), hosts::HostError);
    model.Activate(shown);  // closed: nothing changes
    EXPECT_EQ(model.ActivePresentation(), hidden);
}

TEST(MemoryBackendTest, EachChangeSaysWhatChangedAndWhere) {
    using Kind = MemoryBackend::Change::Kind;
    MemoryBackend model;
    std::vector<MemoryBackend::Change> told;
    std::vector<hosts::SlideId> recoloured;
    // Naming ChangeObserver picks the kind of observer that is handed the Change; the tests above
    // register callables that take no argument.
    model.AddObserver(MemoryBackend::ChangeObserver([&](const MemoryBackend::Change& change) {
        told.push_back(change);
        told.back().slides = {};  // valid only while told
        // The ids are copied from change, not from told.back(), whose slides were cleared on the
        // line before.
        if (change.kind == Kind::SlidesRecoloured) recoloured.assign(change.slides.begin(), change.slides.end());
    }));
    const auto first = model.AddPresentation(true);
    const auto second = model.AddPresentation(true);
    const auto third = model.AddPresentation(true);
    model.AddSlide(second, 1, 2);
    const auto front = model.AddSlide(second, 1, 2);
    model.AddSlide(second, 3, 1);
    model.SetSchemeColor(second, std::vector{front}, SchemeEntry::Foreground, 0x10);
    model.Activate(first);
    model.Close(second);
    model.SetVisible(true);
    model.Quit();
    struct Expected {
        Kind kind;
        hosts::PresentationId presentation;
        std::size_t position;
    };
    // Positions count from 0 while AddSlide takes an index from 1: index 1 is told as position 0
    // and index 3 as position 2. A closed presentation is told with the place it had before it
    // went, here 1. Visibility and quit concern no presentation and carry zeros.
    const Expected expected[] = {
        {Kind::PresentationAdded, first, 0},
        {Kind::PresentationAdded, second, 1},
        {Kind::PresentationAdded, third, 2},
        {Kind::SlideAdded, second, 0},
        {Kind::SlideAdded, second, 0},
        {Kind::SlideAdded, second, 2},
        {Kind::SlidesRecoloured, second, 0},
        {Kind::Activated, first, 0},
        {Kind::PresentationClosed, second, 1},
        {Kind::VisibilityChanged, 0, 0},
        {Kind::Quit, 0, 0},
    };
    // A wrong count has to end the test here, since the loop indexes expected by the size of told.
    ASSERT_EQ(told.size(), std::size(expected));
    for (std::size_t i = 0; i < told.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(told[i].kind, expected[i].kind);
        EXPECT_EQ(told[i].presentation, expected[i].presentation);
        EXPECT_EQ(told[i].position, expected[i].position);
    }
    EXPECT_EQ(recoloured, std::vector{front});
}

TEST(MemoryBackendTest, PositionsAndCountsFollowTheOrder) {
    MemoryBackend model;
    const auto first = model.AddPresentation(true);
    const auto second = model.AddPresentation(true);
    const auto third = model.AddPresentation(true);
    // Closing the middle one moves third from position 2 to 1, while its id stays valid.
    model.Close(second);
    EXPECT_EQ(model.PresentationCount(), 2u);
    EXPECT_EQ(model.PresentationAt(0), first);
    EXPECT_EQ(model.PresentationAt(1), third);
    EXPECT_EQ(model.PresentationPosition(third), 1u);
    EXPECT_FALSE(model.PresentationPosition(second).has_value());
    EXPECT_EQ(model.Find(second), nullptr);

    // Inserting at index 1, 1 and 2 gives [a], then [b, a], then [b, c, a].
    const auto a = model.AddSlide(third, 1, 2);
    const auto b = model.AddSlide(third, 1, 2);
    const auto c = model.AddSlide(third, 2, 2);  // b, c, a
    EXPECT_EQ(model.SlideCount(third), 3u);
    EXPECT_EQ(model.Slides(third), (std::vector{b, c, a}));
    // Positions count from 0 and the answer keeps the order asked for: places 2, 0 and 1 of [b, c,
    // a] are a, b and c.
    const std::size_t wanted[] = {2, 0, 1};
    EXPECT_EQ(model.SlidesAt(third, wanted), (std::vector{a, b, c}));
    EXPECT_EQ(model.PositionOf(third, c), 1u);
    EXPECT_FALSE(model.PositionOf(first, c).has_value()) << "another presentation's slide";
    // A closed presentation is answered in two ways: Find and PresentationPosition give back
    // nothing, while SlideCount throws.
    EXPECT_THROW(model.SlideCount(second), hosts::HostError);
}

}  // namespace
