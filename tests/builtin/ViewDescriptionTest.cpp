// What both of the built-in host's windows draw, as the one description of
// the view says it: the grid's arithmetic (at a million slides and past an
// int's reach), the scroll range and its steps, what a thumbnail shows by its
// layout, the tab strip and the window's texts.
#include "hosts/builtin/window/TabStrip.h"
#include "hosts/builtin/window/ThumbnailContents.h"
#include "hosts/builtin/window/ThumbnailLayout.h"
#include "hosts/builtin/window/ViewScroll.h"
#include "hosts/builtin/window/WindowTexts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace hosts::builtin::window;
using thumbnails::Grid;

// The expected positions are written as sums so that their parts show: a margin of 28, a column
// step of 294 and a row step of 208. Slide 4 in three columns is in row 1, column 1, so its left
// is 28 + 294 + 26 = 348 and its top 28 + 208 = 236.
TEST(ViewDescriptionTest, GridPlacesThumbnailsAtAnySize) {
    struct Case {
        const char* name;
        int areaWidth;
        std::size_t count;
        // The pixels that the widest slide number takes. With 0 the thumbnail starts 26 into its
        // column; with 42, 49 and 70 it starts 48, 55 and 76 in, six more than the number. The
        // column step grows by the same amount, from 294 to 316 for 42.
        int numberWidth;
        int columns;
        // Counted from zero, so the last of a million is 999999.
        std::size_t slide;
        int left;
        std::int64_t top;
    };
    // The LL suffix keeps the products in 64 bits: 3999999999 * 208 is about 832 thousand million,
    // far more than an int holds. The last two cases stand on either side of the width at which a
    // third column fits: 895 gives three, 890 gives two. A width too small for one column, even 0,
    // still gives one.
    constexpr Case kCases[] = {
        {"the window as it opens", 920, 11, 0, 3, 4, 28 + 294 + 26, 28 + 208},
        {"narrower than a column", 100, 11, 0, 1, 10, 28 + 26, 28 + 10 * 208},
        {"no width at all", 0, 3, 0, 1, 2, 54, 28 + 2 * 208},
        {"a six-digit number widens the columns", 920, 100000, 42, 2, 3, 28 + 316 + 48, 28 + 208},
        {"the last of a million in one column", 300, 1000000, 49, 1, 999999, 28 + 55, 28 + 999999LL * 208},
        {"past an int's reach", 300, 4000000000u, 70, 1, 3999999999u, 28 + 76, 28 + 3999999999LL * 208},
        {"many columns", 3840, 1000, 0, 13, 25, 28 + 12 * 294 + 26, 28 + 208},
        {"three columns beside a scroll bar", 895, 11, 0, 3, 2, 28 + 2 * 294 + 26, 28},
        {"a pixel short of three", 3 * 294 + 8, 11, 0, 2, 2, 54, 28 + 208},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Grid grid(c.areaWidth, c.count, c.numberWidth);
        EXPECT_EQ(grid.Columns(), c.columns);
        const thumbnails::Box box = grid.At(c.slide);
        EXPECT_EQ(box.left, c.left);
        EXPECT_EQ(box.top, c.top);
        EXPECT_EQ(box.width, thumbnails::kWidth);
        // The division rounds up, so that a part-filled row counts whole: 11 slides in 3 columns
        // give (11 + 2) / 3 = 4 rows and a height of 28 + 4 * 208 = 860.
        const std::int64_t rows = (static_cast<std::int64_t>(c.count) + c.columns - 1) / c.columns;
        EXPECT_EQ(grid.Height(), 28 + rows * 208) << "room for the last row and the gap under it";
        EXPECT_GE(grid.Height(), box.top + box.height);
        // The number's box holds the number, and a cell stays clear of its neighbour's.
        EXPECT_GE(grid.NumberAt(c.slide).width, c.numberWidth);
        // The number's box ends one gap before the thumbnail, so a wider number pushes the
        // thumbnail right and does not run under it.
        EXPECT_EQ(grid.NumberAt(c.slide).left + grid.NumberAt(c.slide).width + thumbnails::kNumberGap, box.left);
        if (c.columns > 1) {
            // With one column the second cell lies under the first, so comparing their sides has a
            // meaning only from two columns up.
            const thumbnails::Box first = grid.CellAt(0), second = grid.CellAt(1);
            EXPECT_LE(first.left + first.width, second.left);
        }
        EXPECT_GE(grid.WidthFor(c.columns), c.columns * grid.ColumnWidth() + thumbnails::kShadow)
            << "room for the last column's shadow";
        // WidthFor has to be the inverse of the column count: a window given the width for three
        // columns must lay out three, not two.
        EXPECT_EQ(Grid(grid.WidthFor(c.columns), c.count, c.numberWidth).Columns(), c.columns);
    }
}

// The slides that ForEachRun visits for a rectangle, in order.
std::vector<std::size_t> Touched(const Grid& grid, int left, std::int64_t top, int right, std::int64_t bottom) {
    // ForEachRun hands over the first slide and the length of each run of consecutive slides.
    // Spelling the runs out slide by slide lets a case compare plain lists, however the grid
    // splits its runs.
    std::vector<std::size_t> slides;
    grid.ForEachRun(grid.In(left, top, right, bottom), [&](std::size_t first, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) slides.push_back(first + i);
    });
    return slides;
}

// Right and bottom edges are exclusive. A rectangle that ends at y = 28 misses the row starting
// there, and one that ends at x = 322, y = 236 misses the cells that start at those edges.
TEST(ViewDescriptionTest, ARectangleTouchesTheThumbnailsItCrosses) {
    // Three columns of 294 from x = 28 (the number from there, the thumbnail
    // from 54 to 294, its shadow to 297); rows of 208 from y = 28 (thumbnail
    // to 208, shadow to 211).
    struct Case {
        const char* name;
        std::size_t count;
        int left;
        std::int64_t top;
        int right;
        std::int64_t bottom;
        std::vector<std::size_t> slides;
    };
    // The top of the millionth row, which is row 999999 from zero. In three columns its first
    // slide is 999999 * 3 = 2999997, and three million slides end with this row.
    const std::int64_t million = 28 + 999999LL * 208;
    // A height of 600 reaches the rows at 28, 236 and 444 but not the one at 652, hence nine
    // slides for the whole window. In the half-full row the third place is empty, and the list
    // must stop at 10 instead of naming a slide 11 that does not exist.
    const Case kCases[] = {
        {"a corner of the first", 11, 60, 30, 70, 40, {0}},
        {"the gap above the first row", 11, 60, 0, 70, 28, {}},
        {"the first's number", 11, 30, 30, 40, 40, {0}},
        {"the first's shadow", 11, 295, 209, 297, 211, {0}},
        {"just past the shadow", 11, 297, 211, 322, 236, {}},
        {"the whole window", 11, 0, 0, 920, 600, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"down the middle column", 11, 400, 0, 410, 2000, {1, 4, 7, 10}},
        {"the last row, half full", 11, 0, 28 + 3 * 208, 920, 28 + 4 * 208, {9, 10}},
        {"past the last row", 11, 0, 28 + 4 * 208, 920, 5000, {}},
        {"past the last column", 11, 900, 0, 920, 2000, {}},
        {"nothing to touch", 0, 0, 0, 920, 600, {}},
        {"an empty rectangle", 11, 60, 30, 60, 40, {}},
        {"a ten-pixel square at the millionth row", 3000000, 30, million, 40, million + 10, {2999997}},
        {"the millionth row and the one above", 3000000, 290, million - 100, 300, million + 1, {2999994, 2999997}},
        {"the last two rows, whole",
         3000000,
         0,
         million - 208,
         920,
         million + 300,
         {2999994, 2999995, 2999996, 2999997, 2999998, 2999999}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The number width is left to the grid's default. The coordinates above hold only while
        // that default puts the first thumbnail at x = 54, as a width of 0 does.
        EXPECT_EQ(Touched(Grid(920, c.count), c.left, c.top, c.right, c.bottom), c.slides);
    }
}

TEST(ViewDescriptionTest, EveryDrawnPixelOfAThumbnailIsInsideItsCell) {
    // A rectangle the size of one pixel, moved over three rows: each pixel of
    // a cell touches its slide, and no slide is touched outside its cell.
    const Grid grid(920, 9, 42);
    // The strides of 7 and 5 do not divide the row step of 208 or the column step of 316, so
    // successive cells are sampled at different offsets and not at the same few pixels.
    for (int y = 0; y < grid.Height(); y += 7) {
        for (int x = 0; x < 920; x += 5) {
            std::set<std::size_t> inside;
            for (std::size_t i = 0; i < 9; ++i) {
                const thumbnails::Box cell = grid.CellAt(i);
                if (x >= cell.left && x < cell.left + cell.width && y >= cell.top && y < cell.top + cell.height)
                    inside.insert(i);
            }
            const std::vector<std::size_t> touched = Touched(grid, x, y, x + 1, y + 1);
            // ASSERT stops at the first pixel that differs; with EXPECT one shifted edge could
            // report thousands of times. Comparing sets leaves order and repeats to the list
            // comparison in the test before.
            ASSERT_EQ(std::set<std::size_t>(touched.begin(), touched.end()), inside) << x << ", " << y;
        }
    }
}

TEST(ViewDescriptionTest, TheScrollBarReachesTheEndOfAnyContent) {
    struct Case {
        const char* name;
        std::int64_t content, page;
        // The largest offset in pixels, and how many pixels one step of the bar stands for.
        std::int64_t most, unit;
        int barMost, barPage;
    };
    constexpr std::int64_t kMillionSlides = 28 + 1000000LL * 208;
    constexpr std::int64_t kFourThousandMillion = 28 + 4000000000LL * 208;
    // The bar's positions are ints, so content that is too tall is counted in larger units. The
    // last case reaches 831999999468 pixels; at 775 a step, rounded up by the + 774, that is
    // 1073548387 steps. A page of 560 is less than one such step, and the bar's page is still 1,
    // not 0.
    constexpr Case kCases[] = {
        {"shorter than the page", 400, 600, 0, 1, 0, 600},
        {"eleven slides in three columns", 860, 560, 300, 1, 300, 560},
        {"a million slides in one column", kMillionSlides, 560, kMillionSlides - 560, 1, int(kMillionSlides - 560),
         560},
        {"past the bar's reach", kFourThousandMillion, 560, kFourThousandMillion - 560, 775,
         int((kFourThousandMillion - 560 + 774) / 775), 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const ScrollRange range(c.content, c.page);
        EXPECT_EQ(range.Most(), c.most);
        EXPECT_EQ(range.Unit(), c.unit);
        EXPECT_EQ(range.BarMost(), c.barMost);
        EXPECT_EQ(range.BarPage(), c.barPage);
        EXPECT_LE(std::int64_t{range.BarMost()} + range.BarPage(), INT_MAX);
        // Both ends, and every offset back within a unit of itself.
        EXPECT_EQ(range.OffsetAt(range.BarMost()), c.most) << "the bar's end shows the last row";
        // BarAt rounds down between the ends, yet the largest offset must give the bar's last
        // position, or the bar would stop a step short with the last row in view.
        EXPECT_EQ(range.BarAt(c.most), range.BarMost());
        EXPECT_EQ(range.OffsetAt(0), 0);
        // Positions outside the bar's range are brought back to the nearest end. INT_MAX * 775
        // also needs 64-bit arithmetic before it is cut.
        EXPECT_EQ(range.OffsetAt(INT_MAX), c.most);
        EXPECT_EQ(range.OffsetAt(-5), 0);
        for (const std::int64_t offset : {c.most / 3, c.most / 2, c.most - 1}) {
            // Content shorter than its page has a Most of 0, so most - 1 is -1, which is no
            // offset.
            if (offset < 0) continue;
            const std::int64_t back = range.OffsetAt(range.BarAt(offset));
            // Going through the bar may lose less than one unit, and only downwards. With a unit
            // of 1 the offset comes back exactly.
            EXPECT_LE(back, offset);
            EXPECT_GT(back + c.unit, offset);
        }
    }
}

TEST(ViewDescriptionTest, KeysAndTheWheelScrollWithinTheContent) {
    using Step = ScrollRange::Step;
    // 10000 of content less a page of 600 leaves 9400. A line is 52 pixels and a page step is 600
    // - 52 = 548, so a page up from 1000 gives 452.
    const ScrollRange range(10000, 600);  // reaches 9400
    struct Case {
        const char* name;
        std::int64_t from;
        Step step;
        std::int64_t to;
    };
    constexpr Case kCases[] = {
        {"a line down", 0, Step::LineDown, 52},    {"a line up at the top", 0, Step::LineUp, 0},
        {"a line up", 100, Step::LineUp, 48},      {"a page down keeps a line in view", 0, Step::PageDown, 548},
        {"a page up", 1000, Step::PageUp, 452},    {"a page down at the end", 9300, Step::PageDown, 9400},
        {"to the bottom", 17, Step::Bottom, 9400}, {"to the top", 9000, Step::Top, 0},
    };
    for (const Case& c : kCases) EXPECT_EQ(range.Scrolled(c.from, c.step), c.to) << c.name;
    // A notch of the wheel is 120, and a negative delta scrolls down: 3 lines * 52 = 156. Finer
    // wheels send parts of a notch, and -40 must give 52 rather than be rounded away.
    EXPECT_EQ(range.Wheeled(1000, -120, 3), 1000 + 156) << "a notch towards the user, three lines down";
    EXPECT_EQ(range.Wheeled(1000, 120, 3), 1000 - 156);
    EXPECT_EQ(range.Wheeled(1000, -40, 3), 1000 + 52) << "a third of a notch, a line";
    EXPECT_EQ(range.Wheeled(9390, -120, 3), 9400);
    EXPECT_EQ(range.Wheeled(10, 120, 3), 0);
    EXPECT_EQ(ScrollRange(100, 600).Scrolled(0, Step::Bottom), 0) << "nothing to scroll";
}

// Each colour entry has a value of its own, so a text drawn from the wrong entry shows up in the
// comparison. The layout is filled in for each case.
TEST(ViewDescriptionTest, AThumbnailShowsItsSlideByItsLayout) {
    const hosts::builtin::SlideState slide{7, 0, {0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666, 0, 0}};
    struct Case {
        int layout;
        std::vector<std::string> texts;
        std::size_t rules;
        bool centred;
    };
    const Case kCases[] = {
        {1, {"Слайд 12", "Подзаголовок слайда"}, 0, true},
        {2, {"Слайд 12", "•  Текст слайда", "•  Второй пункт"}, 1, false},
        {11, {"Слайд 12", "•  Текст слайда"}, 1, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.layout);
        hosts::builtin::SlideState shown = slide;
        shown.layout = c.layout;
        // The index counts from zero while the title shows the number a user counts: 11 gives
        // "Слайд 12".
        const thumbnails::Contents contents = thumbnails::ContentsOf(11, shown);
        EXPECT_EQ(contents.background, 0x111111);
        EXPECT_EQ(contents.accent, 0x666666);
        EXPECT_EQ(contents.rules.size(), c.rules);
        // ASSERT, because the loop below indexes contents.texts by the expected count.
        ASSERT_EQ(contents.texts.size(), c.texts.size());
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            const thumbnails::Text& text = contents.texts[i];
            EXPECT_EQ(text.text, c.texts[i]);
            EXPECT_EQ(text.colour, i == 0 ? 0x444444 : 0x222222) << "the title in entry 4, the body in entry 2";
            EXPECT_EQ(text.font, i == 0 ? thumbnails::Font::Title : thumbnails::Font::Text);
            EXPECT_EQ(text.align == thumbnails::Text::Align::Centre, c.centred);
            // Inside the thumbnail, and below the one before.
            EXPECT_GE(text.box.left, 0);
            EXPECT_GE(text.box.top, 0);
            EXPECT_LE(text.box.left + text.box.width, thumbnails::kWidth);
            EXPECT_LE(text.box.top + text.box.height, thumbnails::kHeight);
            // A box lower than its font's pixels would cut the letters.
            EXPECT_GE(text.box.height, thumbnails::FontPixels(text.font));
            if (i > 0) {
                EXPECT_GE(text.box.top, contents.texts[i - 1].box.top + contents.texts[i - 1].box.height);
            }
        }
    }
    EXPECT_EQ(thumbnails::NumberText(99999), "100000");
}

// The last two digits decide the ending: 11 to 14 take "слайдов" whatever their last digit;
// otherwise 1 takes "слайд", 2 to 4 take "слайда", and the rest "слайдов". So 101 and 111 differ,
// and 1000013 goes with 13, not with 3.
TEST(ViewDescriptionTest, TheSlideCountBendsAsTheNumberEnds) {
    struct Case {
        std::size_t count;
        const char* text;
    };
    constexpr Case kCases[] = {
        {0, "0 слайдов"},
        {1, "1 слайд"},
        {2, "2 слайда"},
        {4, "4 слайда"},
        {5, "5 слайдов"},
        {11, "11 слайдов"},
        {12, "12 слайдов"},
        {14, "14 слайдов"},
        {21, "21 слайд"},
        {22, "22 слайда"},
        {25, "25 слайдов"},
        {101, "101 слайд"},
        {111, "111 слайдов"},
        {112, "112 слайдов"},
        {1000, "1000 слайдов"},
        {100000, "100000 слайдов"},
        {1000001, "1000001 слайд"},
        {1000013, "1000013 слайдов"},
    };
    for (const Case& c : kCases) EXPECT_EQ(SlideCountText(c.count), c.text) << c.count;
    EXPECT_EQ(StatusFor("Presentation1", 3), "Presentation1 · 3 слайда");
    // An empty name stands for no presentation open, and the count is then left out.
    EXPECT_EQ(StatusFor("", 0), "Готово");
    EXPECT_EQ(CaptionFor("Presentation2"), "Presentation2 — Презентации");
    EXPECT_EQ(CaptionFor(""), "Презентации");
}

TEST(ViewDescriptionTest, TheTabStripKeepsTheCurrentTabInViewAndScrollsByTabs) {
    TabStrip strip;
    // The view is 350 wide and each scroll button 20. The buttons take room only once the tabs
    // overflow: three tabs of 100 leave all 350, ten leave 350 - 2 * 20 = 310.
    strip.SetGeometry(350, 20);
    for (int i = 0; i < 3; ++i) strip.Insert(i, i + 1, "P" + std::to_string(i + 1), 100);
    EXPECT_FALSE(strip.Overflows());
    EXPECT_EQ(strip.Room(), 350);
    EXPECT_EQ(strip.TabAt(340), -1) << "past the last tab";
    for (int i = 3; i < 10; ++i) strip.Insert(99, i + 1, "P" + std::to_string(i + 1), 100);  // past the end: appended
    EXPECT_TRUE(strip.Overflows());
    EXPECT_EQ(strip.Room(), 310) << "less the two buttons";
    EXPECT_EQ(strip.Name(9), "P10");
    EXPECT_EQ(strip.Offset(), 0) << "adding scrolls nothing";

    strip.SetCurrent(9);
    EXPECT_EQ(strip.Offset(), 1000 - 310) << "the current tab's right edge at the room's";
    EXPECT_EQ(strip.RightOf(9), 310);
    // Tab 6 spans 600 to 700, so at offset 690 its last ten pixels still show and it counts as in
    // view.
    EXPECT_EQ(strip.FirstInView(), 6);
    EXPECT_TRUE(strip.CanScrollLeft());
    EXPECT_FALSE(strip.CanScrollRight());
    EXPECT_EQ(strip.TabAt(305), 9);
    EXPECT_EQ(strip.TabAt(320), -1) << "a button";

    struct Step {
        const char* name;
        int scrollBy;
        int offset;
    };
    // Each step starts from the offset the one before left, so their order matters. At 690 the
    // first tab that starts in view is 7, and one to the left is 6, at 600. From there two more
    // give tab 4, at 400.
    constexpr Step kScrolls[] = {
        {"one tab left: from the first whose start is in view", -1, 600},
        {"two more", -2, 400},
        {"past the first", -9, 0},
        {"right, by whole tabs", 3, 300},
        {"past the end, no further than the last tab shows", 20, 690},
    };
    for (const Step& s : kScrolls) {
        strip.ScrollBy(s.scrollBy);
        EXPECT_EQ(strip.Offset(), s.offset) << s.name;
    }
    EXPECT_EQ(strip.Current(), 9) << "scrolling selects nothing";

    EXPECT_EQ(strip.Stepped(1), 9) << "nothing after the last";
    EXPECT_EQ(strip.Stepped(-1), 8);
    strip.SetCurrent(0);
    EXPECT_EQ(strip.Offset(), 0);
    EXPECT_EQ(strip.Stepped(-1), 0);

    // A tab closed before the current one: the current stays on its presentation.
    strip.SetCurrent(5);
    // Tab 5 holds presentation 6. With an earlier tab removed its index drops to 4, but the number
    // it carries stays the same.
    strip.Remove(2);
    EXPECT_EQ(strip.Current(), 4);
    EXPECT_EQ(strip.Presentation(4), 6u);
    EXPECT_EQ(strip.LeftOf(3) - strip.LeftOf(2), 100) << "the tabs after it close up";
    // Removing the current tab selects no neighbour; the index becomes -1 until SetCurrent is
    // called again.
    strip.Remove(4);
    EXPECT_EQ(strip.Current(), -1);
    EXPECT_EQ(strip.Stepped(1), -1);
    // Indices outside the strip are ignored, so ten tabs less the two real removals leave eight.
    strip.Remove(-1);
    strip.Remove(50);
    EXPECT_EQ(strip.Count(), 8);

    // Another font: every tab measured again, the strip narrower than its room.
    strip.Remeasure([](const std::string&) { return 30; });
    EXPECT_FALSE(strip.Overflows());
    EXPECT_EQ(strip.Offset(), 0);
    EXPECT_EQ(strip.StripWidth(), 240);
    strip.Clear();
    EXPECT_EQ(strip.FirstInView(), -1);
    EXPECT_EQ(strip.TabAt(5), -1);
}

TEST(ViewDescriptionTest, ThreeThousandTabsKeepTheirPlaces) {
    TabStrip strip;
    strip.SetGeometry(900, 20);
    for (int i = 0; i < 3000; ++i) {
        // Widths run from 80 to 86, so a place worked out as index times one width would drift
        // away from the real one.
        strip.Insert(i, i + 1, "Presentation" + std::to_string(i + 1), 80 + i % 7);
        strip.SetCurrent(i);
        ASSERT_LE(strip.RightOf(i), strip.Room()) << "tab " << i << " in view";
        ASSERT_GE(strip.LeftOf(i), 0) << "tab " << i;
    }
    for (const int i : {0, 1499, 2999}) {
        strip.SetCurrent(i);
        EXPECT_EQ(strip.TabAt(strip.LeftOf(i)), i);
        // A tab's right edge is exclusive: the pixel before it still belongs to the tab, the edge
        // itself to the next one.
        EXPECT_EQ(strip.TabAt(strip.RightOf(i) - 1), i);
    }
}

}  // namespace
