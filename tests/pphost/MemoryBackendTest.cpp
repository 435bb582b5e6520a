// The in-memory model tells its observers after every change, and only then.
#include "MemoryBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using pphost::MemoryBackend;
using pphost::SchemeEntry;

// The steps share one model and run in table order, so a later step relies on what the earlier
// ones left behind. A step's count is the difference in told around its run, which keeps the two
// additions made before the table out of it.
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
    // The first step fills this through the reference capture and the second step uses it, so
    // adding the slide must stay ahead of recolouring it.
    pphost::SlideId slide = 0;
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
    // The second presentation was never closed by a step, so an empty state here comes from Quit,
    // which still told its observers just once.
    EXPECT_TRUE(model.State().empty());
    EXPECT_FALSE(model.Visible());
    EXPECT_TRUE(model.HasQuit());
}

TEST(MemoryBackendTest, AnObserverMayRemoveItselfWhileTold) {
    MemoryBackend model;
    int first = 0, second = 0;
    MemoryBackend::ObserverId self = 0;
    // The callback captures self by reference because the id is known only after AddObserver
    // returns; a copy would still hold 0.
    self = model.AddObserver([&] {
        ++first;
        model.RemoveObserver(self);
    });
    model.AddObserver([&] { ++second; });
    model.AddPresentation(true);
    model.AddPresentation(true);
    EXPECT_EQ(first, 1);
    // Two additions, two calls: removing the first observer during the first round must not make
    // the second one miss its turn.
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
    model.Close(shown);
    EXPECT_EQ(model.ActivePresentation(), hidden);
    EXPECT_THROW(model.Name(shown), pphost::HostError);
    model.Activate(shown);  // closed: nothing changes
    EXPECT_EQ(model.ActivePresentation(), hidden);
}

}  // namespace
