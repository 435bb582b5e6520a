// The office backend against a real headless office: what it does is read
// back from the office itself, not from what the backend remembers.
#include "hosts/builtin/MemoryBackend.h"
#include "hosts/office/OfficeBackend.h"
#include "hosts/office/OfficeErrors.h"
#include "hosts/office/OfficeInstallation.h"
#include "hosts/office/OfficeProfile.h"
#include "hosts/office/PageColours.h"
#include "tests/office/OfficeInspector.h"
#include "tests/office/OfficeTestSupport.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

namespace {

using hosts::HostError;
using hosts::SchemeEntry;
using hosts::office::OfficeBackend;
using hosts::office::SwapRedBlue;
using officetest::ProcessAlive;
using officetest::TestOptions;

// Expected once the office process has ended, whether by Quit or by a kill; a closed document or a
// deleted slide gives E_FAIL instead.
const HRESULT kServerUnavailable = HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);

class OfficeBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(hosts::office::OfficeInstalled());
        backend = std::make_unique<OfficeBackend>(TestOptions());
    }
    hosts::office::OfficeInspector Inspect() { return hosts::office::OfficeInspector(*backend); }
    std::unique_ptr<OfficeBackend> backend;
};

TEST(OfficeColours, SwapRedBlueTurnsHostOrderIntoOfficeOrder) {
    EXPECT_EQ(SwapRedBlue(0x0000FF), 0xFF0000);  // red
    EXPECT_EQ(SwapRedBlue(0xFF0000), 0x0000FF);  // blue
    // The lowest and highest bytes change places and the middle one stays: 0x56 moves to the top
    // and 0x12 to the bottom. Swapping twice gives the first value back, so one function serves
    // both directions.
    EXPECT_EQ(SwapRedBlue(0x123456), 0x563412);
    EXPECT_EQ(SwapRedBlue(SwapRedBlue(0xABCDEF)), 0xABCDEF);
}

TEST_F(OfficeBackendTest, NewPresentationComesWithTheOfficesOneSlide) {
    // A started office has no document, no active presentation and no visible window until it is
    // asked for them.
    EXPECT_TRUE(backend->Presentations().empty());
    EXPECT_FALSE(backend->ActivePresentation());
    EXPECT_FALSE(backend->Visible());

    const auto first = backend->AddPresentation(true);
    const auto second = backend->AddPresentation(false);
    // The list keeps the order of adding, and the newest presentation is the active one although
    // it was added with false.
    EXPECT_EQ(backend->Presentations(), (std::vector{first, second}));
    EXPECT_EQ(backend->ActivePresentation(), second);
    EXPECT_EQ(backend->Name(first), "Presentation1");
    EXPECT_EQ(backend->Name(second), "Presentation2");
    EXPECT_EQ(Inspect().WindowTitle(first), "Presentation1");
    EXPECT_EQ(Inspect().PageCount(first), 1);
    EXPECT_EQ(backend->Slides(first).size(), 1u);
    // Its colours are the standard scheme's until changed.
    const auto slide = backend->Slides(first)[0];
    // The host answers white from the standard scheme while the office page has no fill of its
    // own, which is why the last check of this test expects an empty result and not 0xFFFFFF.
    EXPECT_EQ(backend->SchemeColor(first, slide, SchemeEntry::Background), 0xFFFFFF);
    EXPECT_EQ(backend->SchemeColor(first, slide, SchemeEntry::Foreground), 0x000000);
    EXPECT_FALSE(Inspect().PageFillColor(first, 0));
}

TEST_F(OfficeBackendTest, SlidesGoWhereAskedWithTheNearestLayout) {
    const auto p = backend->AddPresentation(true);
    const auto original = backend->Slides(p)[0];
    struct Case {
        int index, layout;
        int officeLayout;  // AutoLayout the page must get
        int position;      // where the new slide must be, 1-based
    };
    // The rows build on each other and must stay in this order. The presentation starts with one
    // slide, so the counts before each Add are 1, 2, 3, 4 and 5, and the last index, 6, is just
    // one past the end.
    const Case cases[] = {
        {2, 2, 1, 2},    // title and text, at the end
        {3, 12, 20, 3},  // blank, at the end
        {2, 11, 19, 2},  // title only, in the middle
        {1, 1, 0, 1},    // before the first
        {6, 3, 3, 6},    // two columns of text, at the end again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Add(" << c.index << ", " << c.layout << ")");
        const auto before = backend->Slides(p);
        const auto added = backend->AddSlide(p, c.index, c.layout);
        const auto after = backend->Slides(p);
        ASSERT_EQ(after.size(), before.size() + 1);
        EXPECT_EQ(Inspect().PageCount(p), static_cast<int>(after.size()));
        EXPECT_EQ(after[c.position - 1], added);
        EXPECT_EQ(Inspect().PageLayout(p, c.position - 1), c.officeLayout);
        // The host remembers the layout number it was asked for, not the office's: a request for
        // 12 puts layout 20 on the page but is still answered as 12.
        EXPECT_EQ(backend->Layout(p, added), c.layout);
        // The others keep their ids and their order.
        auto rest = after;
        // With the added slide taken out, the list must equal the one from before, which checks
        // the ids and the order of all the other slides at once.
        rest.erase(rest.begin() + (c.position - 1));
        EXPECT_EQ(rest, before);
    }
    // Only the Add at index 1 went in front of the original slide, so it has moved from first to
    // second.
    EXPECT_EQ(backend->Slides(p)[1], original);
}

TEST_F(OfficeBackendTest, ANewFirstSlidePushesTheOldOneOnUnchanged) {
    const auto p = backend->AddPresentation(true);
    const auto old = backend->Slides(p)[0];
    const std::vector range = {old};
    backend->SetSchemeColor(p, range, SchemeEntry::Background, 0x00FF00);
    backend->SetSchemeColor(p, range, SchemeEntry::Foreground, 0xFF0000);
    backend->SetSchemeColor(p, range, SchemeEntry::Fills, 0x010203);
    const auto oldText = Inspect().TextColors(p, 0, false);
    const int oldLayout = Inspect().PageLayout(p, 0);
    ASSERT_FALSE(oldText.empty());

    const auto added = backend->AddSlide(p, 1, 2);
    EXPECT_EQ(backend->Slides(p), (std::vector{added, old}));
    ASSERT_EQ(Inspect().PageCount(p), 2);
    // The new first slide: the layout asked for, the standard look.
    EXPECT_EQ(Inspect().PageLayout(p, 0), 1);
    EXPECT_FALSE(Inspect().PageFillColor(p, 0));
    const auto newText = Inspect().TextColors(p, 0, false);
    EXPECT_FALSE(newText.empty());
    for (auto colour : newText) EXPECT_EQ(colour, officetest::kOfficeAutomatic);
    EXPECT_EQ(backend->SchemeColor(p, added, SchemeEntry::Background), 0xFFFFFF);
    EXPECT_EQ(backend->SchemeColor(p, added, SchemeEntry::Fills), hosts::builtin::MemoryBackend::kStandardScheme[4]);
    // The old one, second now, as it was.
    EXPECT_EQ(Inspect().PageLayout(p, 1), oldLayout);
    EXPECT_EQ(Inspect().PageFillColor(p, 1), 0x00FF00);
    EXPECT_EQ(Inspect().TextColors(p, 1, false), oldText);
    EXPECT_EQ(backend->SchemeColor(p, old, SchemeEntry::Background), 0x00FF00);
    EXPECT_EQ(backend->SchemeColor(p, old, SchemeEntry::Foreground), 0xFF0000);
    EXPECT_EQ(backend->SchemeColor(p, old, SchemeEntry::Fills), 0x010203);
    // Recolouring either reaches the right page.
    backend->SetSchemeColor(p, std::vector{added}, SchemeEntry::Background, 0x0000FF);
    EXPECT_EQ(Inspect().PageFillColor(p, 0), 0xFF0000);
    EXPECT_EQ(Inspect().PageFillColor(p, 1), 0x00FF00);
}

TEST_F(OfficeBackendTest, RecolouringARangeChangesTheOfficesPagesAndText) {
    const auto p = backend->AddPresentation(true);
    backend->AddSlide(p, 2, 2);
    backend->AddSlide(p, 3, 1);
    const auto slides = backend->Slides(p);
    ASSERT_EQ(slides.size(), 3u);
    const std::vector range = {slides[0], slides[2]};

    backend->SetSchemeColor(p, range, SchemeEntry::Background, 0x0000FF);  // red, as 0x00BBGGRR
    backend->SetSchemeColor(p, range, SchemeEntry::Foreground, 0x00FF00);  // green
    backend->SetSchemeColor(p, range, SchemeEntry::Title, 0xFF0000);       // blue
    backend->SetSchemeColor(p, range, SchemeEntry::Accent, 0x123456);      // kept by the host

    for (int page : {0, 2}) {
        SCOPED_TRACE(page);
        EXPECT_EQ(Inspect().PageFillColor(p, page), 0xFF0000);
        const auto text = Inspect().TextColors(p, page, false);
        const auto titles = Inspect().TextColors(p, page, true);
        ASSERT_FALSE(text.empty());
        ASSERT_FALSE(titles.empty());
        for (auto colour : text) EXPECT_EQ(colour, 0x00FF00);
        for (auto colour : titles) EXPECT_EQ(colour, 0x0000FF);
        const auto slide = slides[static_cast<std::size_t>(page)];
        EXPECT_EQ(backend->SchemeColor(p, slide, SchemeEntry::Background), 0x0000FF);
        EXPECT_EQ(backend->SchemeColor(p, slide, SchemeEntry::Foreground), 0x00FF00);
        EXPECT_EQ(backend->SchemeColor(p, slide, SchemeEntry::Title), 0xFF0000);
        EXPECT_EQ(backend->SchemeColor(p, slide, SchemeEntry::Accent), 0x123456);
    }
    // The slide outside the range is untouched, in the office too.
    EXPECT_FALSE(Inspect().PageFillColor(p, 1));
    for (auto colour : Inspect().TextColors(p, 1, false)) EXPECT_EQ(colour, officetest::kOfficeAutomatic);
    EXPECT_EQ(backend->SchemeColor(p, slides[1], SchemeEntry::Background), 0xFFFFFF);
    EXPECT_EQ(backend->SchemeColor(p, slides[1], SchemeEntry::Accent),
              hosts::builtin::MemoryBackend::kStandardScheme[5]);
}

// The pages of one call are given one fill; each keeps a copy of its own.
TEST_F(OfficeBackendTest, APagesColoursStayItsOwnAfterItsNeighboursAreRecoloured) {
    const auto p = backend->AddPresentation(true);
    for (int n = 2; n <= 4; ++n) backend->AddSlide(p, n, 2);
    const auto slides = backend->Slides(p);
    ASSERT_EQ(slides.size(), 4u);
    backend->SetSchemeColor(p, slides, SchemeEntry::Background, 0x0000FF);
    backend->SetSchemeColor(p, slides, SchemeEntry::Foreground, 0x00FF00);
    backend->SetSchemeColor(p, std::vector{slides[0], slides[2]}, SchemeEntry::Background, 0xFF0000);
    backend->SetSchemeColor(p, std::vector{slides[0], slides[2]}, SchemeEntry::Foreground, 0x00FFFF);
    backend->SetSchemeColor(p, std::vector{slides[2]}, SchemeEntry::Background, 0x010203);

    struct Case {
        int page;
        std::int32_t fill;  // the office's order, 0x00RRGGBB
        std::int32_t text;
    };
    constexpr Case kCases[] = {
        {0, 0x0000FF, 0xFFFF00},
        {1, 0xFF0000, 0x00FF00},
        {2, 0x030201, 0xFFFF00},
        {3, 0xFF0000, 0x00FF00},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(Inspect().PageFillColor(p, c.page), c.fill);
        const auto text = Inspect().TextColors(p, c.page, false);
        ASSERT_FALSE(text.empty());
        for (auto colour : text) EXPECT_EQ(colour, c.text);
    }
}

// The office's views wait while the host changes pages, through the calls
// that follow at once, and go on a moment after the last, however the change
// ends; their going on is no change of the user's.
TEST_F(OfficeBackendTest, TheViewsAreUnlockedAfterEveryChangeFailuresIncluded) {
    const auto p = backend->AddPresentation(true);
    backend->AddSlide(p, 1, 2);
    backend->AddSlide(p, 3, 1);
    backend->SetSchemeColor(p, backend->Slides(p), SchemeEntry::Background, 0x0000FF);
    backend->SetSchemeColor(p, backend->Slides(p), SchemeEntry::Title, 0x00FF00);
    const auto rebuilds = Inspect().PageMapRebuilds(p);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(Inspect().ControllersLocked(p));
    EXPECT_EQ(backend->SlideCount(p), 3u);
    EXPECT_EQ(Inspect().PageMapRebuilds(p), rebuilds);
    // A failing change lets them go on at once, the wait of the change before it too.
    backend->SetSchemeColor(p, backend->Slides(p), SchemeEntry::Background, 0xFF0000);
    EXPECT_THROW(Inspect().InsertPageAndFailAsTheHost(p, 0), HostError);
    EXPECT_FALSE(Inspect().ControllersLocked(p));
    EXPECT_EQ(backend->SlideCount(p), 4u);
}

// What a click writes to the office, the unlock after it included: as much
// in a deck of 200 slides as in one of 11 (the pages a click does not touch
// cost nothing), and with the page job a message for each command and one
// for the unlock, where the document was locked: one with a view always, one
// without only while pages are inserted.
TEST_F(OfficeBackendTest, AClickWritesAsMuchToTheOfficeWhateverTheDecksSize) {
    struct Click {
        const char* name;
        std::function<void(hosts::PresentationId, const std::vector<hosts::SlideId>&)> run;
        bool lockedWithoutView;
    };
    int turn = 0;
    const Click kClicks[] = {
        {"recolour",
         [&](hosts::PresentationId p, const std::vector<hosts::SlideId>& last) {
             ++turn;
             backend->SetSchemeColor(p, last, SchemeEntry::Background, 0x010101 * turn);
             backend->SetSchemeColor(p, last, SchemeEntry::Foreground, 0x020202 * turn);
         },
         false},
        {"add a first slide", [&](hosts::PresentationId p, const auto&) { backend->AddSlide(p, 1, 2); }, true},
    };
    // Past the host's pause, when the views have gone on.
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
    // Shown, in the headless office, a document gets its view all the same.
    backend->SetVisible(true);
    std::map<std::tuple<std::string, bool, int>, std::uint64_t> written;
    for (const bool viewed : {false, true}) {
        for (const int size : {11, 200}) {
            const auto p = backend->AddPresentation(viewed);
            ASSERT_EQ(Inspect().HasView(p), viewed);
            for (int n = 2; n <= size; ++n) backend->AddSlide(p, n, 2);
            const auto slides = backend->Slides(p);
            ASSERT_EQ(slides.size(), static_cast<std::size_t>(size));
            const std::vector last(slides.end() - 11, slides.end());
            for (const Click& click : kClicks) {
                // The first click looks up the pages' text shapes, once.
                click.run(p, last);
                settle();
                const std::uint64_t before = Inspect().MessagesSent();
                click.run(p, last);
                settle();
                written[{click.name, viewed, size}] = Inspect().MessagesSent() - before;
            }
            backend->Close(p);
        }
    }
    for (const Click& click : kClicks) {
        for (const bool viewed : {false, true}) {
            SCOPED_TRACE(std::string(click.name) + (viewed ? ", with a view" : ", without a view"));
            EXPECT_EQ(written[std::tuple(click.name, viewed, 11)], written[std::tuple(click.name, viewed, 200)]);
        }
#ifdef SLIDEREMOTE_TEST_PAGE_JOB
        SCOPED_TRACE(click.name);
        const std::uint64_t unseen = written[std::tuple(click.name, false, 11)];
        const std::uint64_t seen = written[std::tuple(click.name, true, 11)];
        // Each command one call; the unlock one more.
        EXPECT_LE(seen, 4u);
        EXPECT_EQ(unseen + (click.lockedWithoutView ? 0 : 1), seen);
#endif
    }
}

#ifdef SLIDEREMOTE_TEST_PAGE_JOB
// However the page job's change ends, the views go on and the host hears of
// the user's changes again.
TEST_F(OfficeBackendTest, APageJobThatFailsLeavesTheViewsGoingAndTheUsersChangesHeard) {
    ASSERT_TRUE(Inspect().HasPageJob());
    const auto p = backend->AddPresentation(true);
    backend->AddSlide(p, 2, 2);
    EXPECT_THROW(Inspect().FailInThePageJob(p), HostError);
    EXPECT_FALSE(Inspect().ControllersLocked(p));
    Inspect().InsertPageInOffice(p, 0);
    EXPECT_EQ(backend->SlideCount(p), 3u);
    // And the host's own changes still go through it.
    backend->SetSchemeColor(p, backend->Slides(p), SchemeEntry::Background, 0x0000FF);
    EXPECT_EQ(Inspect().PageFillColor(p, 1), 0xFF0000);
}
#endif

// Without the page job (its module missing, or one the office cannot load
// as such) the host makes each call itself, to the same effect.
TEST(OfficeWithoutPageJob, TheHostsChangesAreMadeAllTheSame) {
    struct Case {
        const char* name;
        std::string module;
    };
    const Case kCases[] = {
        {"none", ""},
        {"missing", "/nonexistent/slideremote-office-inside.so"},
        {"no page job in it", "/lib/x86_64-linux-gnu/libz.so.1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto options = TestOptions();
        options.pageJobModule = c.module;
        OfficeBackend backend(options);
        hosts::office::OfficeInspector inspect(backend);
        EXPECT_FALSE(inspect.HasPageJob());
        const auto p = backend.AddPresentation(true);
        const auto second = backend.AddSlide(p, 2, 2);
        const auto first = backend.AddSlide(p, 1, 11);
        EXPECT_EQ(backend.Slides(p)[0], first);
        EXPECT_EQ(backend.Layout(p, first), 11);
        backend.SetSchemeColor(p, std::vector{second}, SchemeEntry::Background, 0x0000FF);
        EXPECT_EQ(inspect.PageFillColor(p, 2), 0xFF0000);
        EXPECT_FALSE(inspect.PageFillColor(p, 0));
    }
}

TEST_F(OfficeBackendTest, ClosingLeavesTheMostRecentlyAddedActive) {
    const auto a = backend->AddPresentation(true);
    const auto b = backend->AddPresentation(true);
    const auto c = backend->AddPresentation(true);
    // Closing the active presentation hands over to the newest one still open, b and not a.
    // Closing a after that leaves b active, since a was not the active one.
    backend->Close(c);
    EXPECT_FALSE(backend->IsOpen(c));
    EXPECT_EQ(backend->ActivePresentation(), b);
    backend->Close(a);
    EXPECT_EQ(backend->ActivePresentation(), b);
    EXPECT_EQ(backend->Presentations(), std::vector{b});
    backend->Close(b);
    EXPECT_FALSE(backend->ActivePresentation());
    EXPECT_TRUE(backend->Presentations().empty());
    // The office keeps running with no documents.
    EXPECT_TRUE(ProcessAlive(Inspect().ProcessId()));
    const auto d = backend->AddPresentation(true);
    // Names count the presentations ever added, not those open: three came before, so this is the
    // fourth although none of them is left.
    EXPECT_EQ(backend->Name(d), "Presentation4");
}

TEST_F(OfficeBackendTest, ADocumentClosedInTheOfficeIsClosedHereInTheHostsWords) {
    const auto kept = backend->AddPresentation(true);
    const auto p = backend->AddPresentation(true);
    // The id is taken while the document is still open, so the calls below fail because of the
    // closed document and not because of a slide id that never existed.
    const auto slide = backend->Slides(p)[0];
    Inspect().CloseInOffice(p);  // as a user closing its window
    // The active one is the one the office still has, before any call fails.
    EXPECT_EQ(backend->ActivePresentation(), kept);
    EXPECT_FALSE(backend->IsOpen(p));
    EXPECT_EQ(backend->Presentations(), std::vector{kept});
    // Reading, changing and closing must all fail with the same code and words. Close is in the
    // list too: closing a presentation that is already gone is an error, not a silent success.
    for (auto call : std::initializer_list<std::function<void()>>{
             [&] { backend->Slides(p); },
             [&] { backend->AddSlide(p, 1, 2); },
             [&] { backend->SchemeColor(p, slide, SchemeEntry::Background); },
             [&] { backend->SetSchemeColor(p, std::vector{slide}, SchemeEntry::Foreground, 0); },
             [&] { backend->Close(p); },
         }) {
        EXPECT_TRUE(testhost::Throws<HostError>(call, [](const HostError& e) {
            EXPECT_EQ(e.Code(), E_FAIL);
            EXPECT_EQ(e.Description(), "The presentation has been closed");
        }));
    }
    // The office itself is still there.
    EXPECT_NO_THROW(backend->AddPresentation(true));
}

TEST_F(OfficeBackendTest, APageDeletedInTheOfficeIsADeletedSlide) {
    const auto p = backend->AddPresentation(true);
    backend->AddSlide(p, 2, 2);
    const auto slides = backend->Slides(p);
    Inspect().DeletePageInOffice(p, 0);
    // The remaining slide keeps its id although its page has moved from 1 to 0; ids follow the
    // pages, not their positions.
    EXPECT_EQ(backend->Slides(p), std::vector{slides[1]});
    EXPECT_TRUE(testhost::Throws<HostError>(
        [&] { backend->SetSchemeColor(p, std::vector{slides[0]}, SchemeEntry::Background, 0); },
        [](const HostError& e) {
            EXPECT_EQ(e.Code(), E_FAIL);
            EXPECT_EQ(e.Description(), "The slide has been deleted");
        }));
    // The failed call leaves the other slide usable. Its id now leads to page 0, and red arrives
    // there in the office's byte order.
    backend->SetSchemeColor(p, std::vector{slides[1]}, SchemeEntry::Background, 0x0000FF);
    EXPECT_EQ(Inspect().PageFillColor(p, 0), 0xFF0000);
}

// The host's own changes keep its map of pages as it is, without a walk over
// every page; a change of the user's in the office makes it again, once.
TEST_F(OfficeBackendTest, ThePageMapFollowsTheHostsChangesAndTheUsers) {
    const auto p = backend->AddPresentation(true);
    // Five slides at the end make six with the office's own. The two Adds after the loop, in front
    // and in the middle, bring the total to eight, so the map is tested with all three kinds of
    // insertion.
    for (int n = 2; n <= 6; ++n) backend->AddSlide(p, n, 2);
    backend->AddSlide(p, 1, 2);
    backend->AddSlide(p, 4, 11);
    const auto slides = backend->Slides(p);
    ASSERT_EQ(slides.size(), 8u);
    // The range is given out of page order on purpose: each id has to be looked up, not taken as a
    // run of pages.
    backend->SetSchemeColor(p, std::vector{slides[7], slides[3]}, SchemeEntry::Background, 0x0000FF);
    backend->SetSchemeColor(p, std::vector{slides[7]}, SchemeEntry::Foreground, 0x00FF00);
    EXPECT_EQ(backend->SchemeColor(p, slides[7], SchemeEntry::Foreground), 0x00FF00);
    EXPECT_EQ(Inspect().PageMapRebuilds(p), 1u);  // made once, when the presentation was added
    // What the office holds is what the map says.
    ASSERT_EQ(Inspect().PageCount(p), 8);
    // The slide added at index 4 with layout 11 is page 3 counted from 0, and 11 is layout 19 in
    // the office.
    EXPECT_EQ(Inspect().PageLayout(p, 3), 19);
    EXPECT_EQ(Inspect().PageFillColor(p, 3), 0xFF0000);
    EXPECT_EQ(Inspect().PageFillColor(p, 7), 0xFF0000);
    for (auto colour : Inspect().TextColors(p, 7, false)) EXPECT_EQ(colour, 0x00FF00);

    // The user inserts a page after the third: it gets an id of its own, the others keep theirs.
    Inspect().InsertPageInOffice(p, 2);
    const auto now = backend->Slides(p);
    // The inserted page follows page 2 counted from 0, so it is now[3], and what was slides[3]
    // becomes now[4].
    ASSERT_EQ(now.size(), 9u);
    auto rest = now;
    rest.erase(rest.begin() + 3);
    EXPECT_EQ(rest, slides);
    // The new page must not be given the id of a slide the host already knows, or one id would
    // name two pages.
    EXPECT_EQ(std::count(slides.begin(), slides.end(), now[3]), 0);
    // The count went from 1 to 2 with the Slides call above; the calls that follow must work from
    // that same map without making it again.
    EXPECT_EQ(Inspect().PageMapRebuilds(p), 2u);
    // Calls reach the pages they name.
    backend->SetSchemeColor(p, std::vector{now[8]}, SchemeEntry::Background, 0xFF0000);
    EXPECT_EQ(Inspect().PageFillColor(p, 8), 0x0000FF);
    // Layout 11 belongs to the slide that was fourth before the insertion, so the number the host
    // remembers moved with the id.
    EXPECT_EQ(backend->Layout(p, now[4]), 11);
    EXPECT_EQ(Inspect().PageMapRebuilds(p), 2u);

    // A change of the host's own that fails half-way leaves the map to be made again from the office's pages.
    EXPECT_THROW(Inspect().InsertPageAndFailAsTheHost(p, 0), HostError);
    // The page put in before the failure stays in the office, so the count goes from 9 to 10. A
    // map that ignored the failed change would still answer 9.
    EXPECT_EQ(backend->SlideCount(p), 10u);
    EXPECT_EQ(Inspect().PageMapRebuilds(p), 3u);
    // And the user's changes are heard again after it.
    Inspect().InsertPageInOffice(p, 0);
    // Shows that the failed change did not leave the host deaf to the office: a map that missed
    // this insertion would still say 10.
    EXPECT_EQ(backend->SlideCount(p), 11u);
    EXPECT_EQ(Inspect().PageMapRebuilds(p), 4u);
}

TEST(OfficeErrors, AnOfficeMessageLosesItsSourceLocation) {
    struct Case {
        const char* message;
        const char* description;
    };
    for (const Case& c : {
             Case{"at ./sd/source/ui/unoidl/unomodel.cxx:719", "The office refused without saying why"},
             Case{"", "The office refused without saying why"},
             Case{"Index out of range at ./sd/source/core/drawdoc.cxx:12\n", "The office refused: Index out of range"},
             Case{"  Not allowed.  ", "The office refused: Not allowed"},
         }) {
        SCOPED_TRACE(c.message);
        const HostError error = hosts::office::OfficeRefused(c.message);
        EXPECT_EQ(error.Code(), E_FAIL);
        EXPECT_EQ(error.Description(), c.description);
    }
}

// A host that has gone: the bare code, no description.
void ExpectGone(const HostError& e) {
    EXPECT_EQ(e.Code(), kServerUnavailable);
    // An empty description tells this failure from those of a closed presentation or a deleted
    // slide, which carry words of the host's own.
    EXPECT_EQ(e.Description(), "");
}

TEST_F(OfficeBackendTest, QuitEndsTheOfficeAndEveryLaterCallFindsItGone) {
    const auto p = backend->AddPresentation(true);
    backend->AddSlide(p, 2, 2);
    backend->SetSchemeColor(p, backend->Slides(p), SchemeEntry::Background, 0x00FF00);  // modified: no dialog
    // Read while the office still runs, since after Quit every call finds it gone.
    const pid_t pid = Inspect().ProcessId();
    backend->Quit();
    EXPECT_FALSE(ProcessAlive(pid));
    // Covers a plain question, a new document, an old document and Quit itself: a second Quit
    // raises the same failure and does not pass as already done.
    for (auto call : std::initializer_list<std::function<void()>>{
             [&] { backend->Visible(); },
             [&] { backend->AddPresentation(true); },
             [&] { backend->Slides(p); },
             [&] { backend->Quit(); },
         }) {
        EXPECT_TRUE(testhost::Throws<HostError>(call, ExpectGone));
    }
}

TEST_F(OfficeBackendTest, AKilledOfficeIsReportedGoneAndANewOneStarts) {
    const auto p = backend->AddPresentation(true);
    const pid_t pid = Inspect().ProcessId();
    ASSERT_EQ(kill(-pid, SIGKILL), 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_TRUE(testhost::Throws<HostError>([&] { backend->AddSlide(p, 2, 2); }, ExpectGone));
    }
    backend.reset();  // letting go of a dead office is safe

    OfficeBackend fresh(TestOptions());
    EXPECT_NE(hosts::office::OfficeInspector(fresh).ProcessId(), pid);
    const auto q = fresh.AddPresentation(true);
    EXPECT_EQ(hosts::office::OfficeInspector(fresh).PageCount(q), 1);
    fresh.Quit();
}

TEST(OfficeStart, AnOfficeThatDoesNotAnswerInTimeIsAClearFailure) {
    auto options = TestOptions();
    options.startTimeout = std::chrono::milliseconds(1);
    EXPECT_TRUE(testhost::Throws<HostError>([&] { OfficeBackend backend(options); },
                                            [](const HostError& e) {
                                                EXPECT_EQ(e.Code(), hosts::office::kServerExecFailure);
                                                EXPECT_EQ(e.Description(),
                                                          "Office : the office did not answer within 1 ms.");
                                            }))
        << "started within 1 ms";
}

TEST(OfficeStart, AnOfficeThatEndsAtOnceIsStartedOnceMore) {
    const std::filesystem::path folder = officetest::TestProfile() + "-again";
    std::filesystem::create_directories(folder);
    // Ends at its first start, as an office started among others now and then does.
    const std::filesystem::path starts = folder / "starts";
    const std::filesystem::path script = folder / "soffice";
    std::ofstream(script) << "#!/bin/sh\necho start >> '" << starts.string() << "'\n"
                          << "[ \"$(wc -l < '" << starts.string() << "')\" -gt 1 ] || exit 1\n"
                          << "exec '" << hosts::office::OfficeProgramFile("soffice") << "' \"$@\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    auto options = TestOptions();
    options.program = script.string();
    {
        OfficeBackend backend(options);
        const auto p = backend.AddPresentation(false);
        EXPECT_EQ(hosts::office::OfficeInspector(backend).PageCount(p), 1);
        backend.Quit();
    }
    std::ifstream lines(starts);
    int count = 0;
    for (std::string line; std::getline(lines, line);) ++count;
    EXPECT_EQ(count, 2);
    std::filesystem::remove_all(folder);
}

TEST(OfficeStart, ANeverShownOfficeEndsWithItsLastReference) {
    pid_t pid = 0;
    {
        OfficeBackend backend(TestOptions());
        pid = hosts::office::OfficeInspector(backend).ProcessId();
        const auto p = backend.AddPresentation(true);
        backend.AddSlide(p, 2, 2);  // modified: closing must not ask
    }
    EXPECT_FALSE(ProcessAlive(pid));
}

TEST(OfficeStart, OfficesRunningAtOnceEachHaveAProfileOfTheirOwnAndAnEndedOnesIsTakenAgain) {
    const std::string folder = officetest::TestProfile() + "-pool";
    auto options = TestOptions();
    options.profilesDir = folder;
    auto first = std::make_unique<OfficeBackend>(options);
    OfficeBackend second(options);
    hosts::office::OfficeInspector one(*first), two(second);
    EXPECT_EQ(one.Profile(), folder + "/1");
    EXPECT_EQ(two.Profile(), folder + "/2");
    EXPECT_NE(one.ProcessId(), two.ProcessId());
    const auto p = first->AddPresentation(false);
    const auto q = second.AddPresentation(false);
    first->Quit();
    // The other office is untouched.
    EXPECT_TRUE(ProcessAlive(two.ProcessId()));
    second.AddSlide(q, 2, 2);
    EXPECT_EQ(two.PageCount(q), 2);
    // The first profile is free again: the next office takes it.
    first.reset();
    OfficeBackend third(options);
    EXPECT_EQ(hosts::office::OfficeInspector(third).Profile(), folder + "/1");
    third.Quit();
    second.Quit();
    (void)p;
    std::filesystem::remove_all(folder);
}

TEST(OfficeStart, TheProfileIsCreatedOnFirstUse) {
    // Neither of the two folder levels is there yet, so the parents have to be created as well.
    const std::string folder = officetest::TestProfile() + "-fresh/nested";
    auto options = TestOptions();
    options.profilesDir = folder;
    {
        OfficeBackend backend(options);
        backend.Quit();
    }
    // The first office in an empty folder gets profile 1, and the user folder inside it must still
    // be there after Quit.
    EXPECT_TRUE(std::filesystem::exists(folder + "/1/user"));
    // Removes the parent, not just the nested folder, so that the next run starts without either
    // level again.
    std::filesystem::remove_all(officetest::TestProfile() + "-fresh");
}

TEST(OfficeStart, DefaultProfileFollowsTheEnvironment) {
    struct Saved {
        std::string name;
        std::optional<std::string> value;
        ~Saved() { value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str()); }
    };
    auto save = [](const char* name) {
        const char* value = std::getenv(name);
        return Saved{name, value ? std::optional<std::string>(value) : std::nullopt};
    };
    const Saved own = save("SLIDEREMOTE_OFFICE_PROFILES"), xdg = save("XDG_CACHE_HOME"), home = save("HOME");
    setenv("SLIDEREMOTE_OFFICE_PROFILES", "/tmp/own-profiles", 1);
    setenv("XDG_CACHE_HOME", "/tmp/cache-home", 1);
    EXPECT_EQ(hosts::office::DefaultProfilesDir(), "/tmp/own-profiles");
    unsetenv("SLIDEREMOTE_OFFICE_PROFILES");
    EXPECT_EQ(hosts::office::DefaultProfilesDir(), "/tmp/cache-home/slideremote/office-profiles");
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", "/tmp/home-dir", 1);
    EXPECT_EQ(hosts::office::DefaultProfilesDir(), "/tmp/home-dir/.cache/slideremote/office-profiles");
}

}  // namespace
