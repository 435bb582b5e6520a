// The registered host and its window, headless: created by ProgID, hidden
// at start, shown and hidden through Visible, tabs and thumbnails following
// every change, hidden by the user, gone with the host.
#include "hosts/builtin/window/HostWindow.h"
#include "tests/builtin/TestHost.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <functional>

namespace builtintest {
namespace {

using hosts::builtin::window::HostWindow;
using hosts::builtin::window::PresentationTabs;

// A click of the left button at the middle of tab index, as the user makes it.
void ClickTab(PresentationTabs* tabs, int index) {
    // The press alone makes the choice, so no release is sent. The tab has to be in view, because
    // the strip finds it by the position of the click.
    const QPointF at = tabs->TabRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(tabs, &press);
}

void PressKey(QWidget* widget, Qt::Key key) {
    // The event goes straight to the widget, so neither focus nor an active window is needed, and
    // it has been handled when sendEvent returns. No modifiers are carried; Ctrl+End has to be
    // built by hand.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

// Hidden windows are top-level widgets too, so this finds the window before it is first shown, and
// nullptr means that it no longer exists. The loop runs on after a match to catch a second window.
HostWindow* FindWindow() {
    HostWindow* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<HostWindow*>(widget)) {
            EXPECT_EQ(found, nullptr) << "more than one host window";
            found = window;
        }
    return found;
}

// The fixture starts no host itself: each test chooses whether it wants one hidden, shown, or none
// at all.
class WindowTest : public HostTest {
protected:
    Variant StartRegisteredHost() {
        CLSID clsid{};
        // EXPECT and not ASSERT, since an ASSERT returns without a value and will not compile in a
        // function that returns one. Callers find a failed start when FindWindow gives nullptr.
        EXPECT_EQ(CLSIDFromProgID(u"PowerPoint.Application", &clsid), S_OK);
        IDispatch* app = nullptr;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&app)),
                  S_OK);
        // The reference made by CoCreateInstance is now the Variant's, so its lifetime keeps the
        // host running; WindowGoesWithTheHost relies on this.
        return Variant::AttachDispatch(app);
    }

    // Started and shown, as the remote's "Отобразить окно" leaves it.
    Variant StartShownHost() {
        Variant app = StartRegisteredHost();
        Put(app, "Visible", true);
        return app;
    }

    // What the slide view shows, painted now.
    QImage Painted(HostWindow* window) {
        // Layout and scroll changes may still be waiting in the event queue; without this the
        // picture could show the state before them.
        QCoreApplication::processEvents();
        return window->Sorter()->grab().toImage();
    }

    // True when some pixel inside rect has exactly that colour.
    static bool HasColor(const QImage& image, const QRect& rect, QColor color) {
        // QRect's right() and bottom() are the last pixels inside, hence <=. Edges of letters are
        // blended with the background, so one fully covered pixel is enough to prove a text's
        // colour.
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (image.pixelColor(x, y).rgb() == color.rgb()) return true;
        return false;
    }
};

// The window is made together with the host, not at the first Visible, so it can be found while
// still hidden.
TEST_F(WindowTest, RegisteredHostComesWithAHiddenWindow) {
    Variant app = StartRegisteredHost();
    HostWindow* window = FindWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose)) << "it must not keep the program running";
    // A second CoCreateInstance reaches the same host and makes no second window.
    Variant again = StartRegisteredHost();
    // Equal IDispatch pointers show that the second start was handed the running application
    // object.
    EXPECT_EQ(again.Get().pdispVal, app.Get().pdispVal);
    EXPECT_EQ(FindWindow(), window);
}

TEST_F(WindowTest, VisibleShowsAndHidesIt) {
    Variant app = StartRegisteredHost();
    HostWindow* window = FindWindow();
    ASSERT_NE(window, nullptr);
    Put(app, "Visible", true);
    EXPECT_TRUE(window->isVisible());
    Put(app, "Visible", false);
    EXPECT_FALSE(window->isVisible());
    Put(app, "Visible", true);
    // The user closing it hides it; the host runs on and says it is hidden.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(FindWindow(), window);
    EXPECT_EQ(RawGet(app, "Visible").result.Get().boolVal, VARIANT_FALSE);
    Call(Get(app, "Presentations"), "Add");
    EXPECT_FALSE(window->isVisible()) << "a change does not bring it back";
    Put(app, "Visible", true);
    EXPECT_TRUE(window->isVisible());
}

// Names count on and are not reused: once 2 and 3 are closed, the next presentation is
// Presentation4. The expected names below depend on that.
TEST_F(WindowTest, TabsFollowThePresentations) {
    Variant app = StartShownHost();
    HostWindow* window = FindWindow();
    ASSERT_NE(window, nullptr);
    PresentationTabs* tabs = window->Tabs();
    EXPECT_EQ(tabs->Count(), 0);
    EXPECT_FALSE(tabs->isVisible()) << "no tabs without presentations";
    Variant presentations = Get(app, "Presentations");
    for (int i = 0; i < 3; ++i) Call(presentations, "Add");
    ASSERT_EQ(tabs->Count(), 3);
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_EQ(tabs->Text(0), "Presentation1");
    EXPECT_EQ(tabs->Text(2), "Presentation3");
    EXPECT_EQ(tabs->Current(), 2) << "the active one is marked";
    EXPECT_TRUE(window->windowTitle().contains("Presentation3"));

    // The middle one closed while another is active.
    Call(CallFor(presentations, "Item", {2}), "Close");
    ASSERT_EQ(tabs->Count(), 2);
    EXPECT_EQ(tabs->Text(1), "Presentation3");
    EXPECT_EQ(tabs->Current(), 1);
    // QRect::right() is the last pixel inside, so a neighbour without a gap starts one further on.
    EXPECT_EQ(tabs->TabRect(1).left(), tabs->TabRect(0).right() + 1) << "the tabs after it close up";

    Call(Get(app, "ActivePresentation"), "Close");
    ASSERT_EQ(tabs->Count(), 1);
    EXPECT_EQ(tabs->Current(), 0);
    EXPECT_TRUE(window->windowTitle().contains("Presentation1"));

    // The user choosing a tab, by a click or by the arrow keys, makes that presentation the active one.
    Call(presentations, "Add");
    // Lets the strip take its new size before the click is aimed at a tab's rectangle.
    QCoreApplication::processEvents();
    ClickTab(tabs, 0);
    // The name is asked of the host, not of the window: the choice must reach the model and not
    // merely move the mark in the strip.
    EXPECT_EQ(Utf8(Get(Get(app, "ActivePresentation"), "Name").Get().bstrVal), "Presentation1");
    EXPECT_EQ(tabs->Current(), 0);
    EXPECT_TRUE(window->windowTitle().contains("Presentation1"));
    PressKey(tabs, Qt::Key_Right);
    EXPECT_EQ(Utf8(Get(Get(app, "ActivePresentation"), "Name").Get().bstrVal), "Presentation4");
    EXPECT_EQ(tabs->Current(), 1);
    PressKey(tabs, Qt::Key_Right);
    EXPECT_EQ(tabs->Current(), 1) << "nothing after the last";
    PressKey(tabs, Qt::Key_Left);
    EXPECT_EQ(tabs->Current(), 0);
    PressKey(tabs, Qt::Key_End);
    EXPECT_EQ(tabs->Current(), 1) << "End: the last";
    PressKey(tabs, Qt::Key_Home);
    EXPECT_EQ(tabs->Current(), 0) << "Home: the first";

    // Quit comes while this test's Variants still refer to the host; they are released after it,
    // at the end of the scope.
    Call(app, "Quit");
}

TEST_F(WindowTest, ManyTabsScrollAndTheActiveOneStaysInView) {
    Variant app = StartShownHost();
    HostWindow* window = FindWindow();
    ASSERT_NE(window, nullptr);
    PresentationTabs* tabs = window->Tabs();
    Variant presentations = Get(app, "Presentations");
    // Enough tabs to run far past the window's width, so that the strip has to scroll.
    constexpr int kPresentations = 300;
    for (int i = 0; i < kPresentations; ++i) Call(presentations, "Add");
    QCoreApplication::processEvents();
    ASSERT_EQ(tabs->Count(), kPresentations);
    EXPECT_EQ(tabs->Text(kPresentations - 1), QStringLiteral("Presentation%1").arg(kPresentations));
    for (int i = 1; i < kPresentations; ++i)
        ASSERT_EQ(tabs->TabRect(i).left(), tabs->TabRect(i - 1).right() + 1) << "tab " << i << " beside the one before";

    // The last one is active and in view; the first has been scrolled out.
    const QRect shown = tabs->rect();
    EXPECT_TRUE(shown.contains(tabs->TabRect(kPresentations - 1))) << "the active one in view";
    // Rectangles are relative to the strip's visible area, so a tab scrolled out to the left has
    // negative coordinates.
    EXPECT_LT(tabs->TabRect(0).right(), 0);
    EXPECT_EQ(tabs->TabAt(tabs->TabRect(kPresentations - 1).center()), kPresentations - 1);
    EXPECT_EQ(tabs->TabAt(tabs->TabRect(kPresentations - 2).center()), kPresentations - 2);

    // Made active far away, the first comes into view.
    Call(CallFor(presentations, "Item", {kPresentations}), "Close");
    Call(CallFor(presentations, "Item", {1}), "Close");
    ASSERT_EQ(tabs->Count(), kPresentations - 2);
    EXPECT_EQ(tabs->Text(0), "Presentation2");
    ClickTab(tabs, tabs->Count() - 1);
    PressKey(tabs, Qt::Key_Left);
    EXPECT_EQ(tabs->Current(), tabs->Count() - 2);
    // The tab before the last is current, at index Count() - 2, so as many presses reach index 0.
    // Each of them has to bring its tab into view.
    for (int i = tabs->Count() - 2; i > 0; --i) PressKey(tabs, Qt::Key_Left);
    EXPECT_EQ(tabs->Current(), 0);
    EXPECT_EQ(Utf8(Get(Get(app, "ActivePresentation"), "Name").Get().bstrVal), "Presentation2");
    EXPECT_TRUE(shown.contains(tabs->TabRect(0)));

    // The wheel scrolls the strip and leaves the active one as it is.
    const int before = tabs->TabRect(0).left();
    // One notch towards the user, which moves the strip on and the first tab to the left. Only the
    // vertical delta is set, as an ordinary wheel sends it.
    QWheelEvent wheel(QPointF(10, 5), tabs->mapToGlobal(QPointF(10, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(tabs, &wheel);
    EXPECT_LT(tabs->TabRect(0).left(), before);
    EXPECT_EQ(tabs->Current(), 0);
    Call(app, "Quit");
}

TEST_F(WindowTest, TabsArePaintedWithTheSelectedOneApart) {
    // The strip stands alone here, without a host or a window, so only its own methods change it.
    PresentationTabs tabs;
    tabs.resize(600, tabs.sizeHint().height());
    tabs.Insert(0, 1, "A & B");
    tabs.Insert(1, 2, "C");
    // Inserted at index 1, it pushes "C" to index 2, so the presentations now stand in the order
    // 1, 3, 2.
    tabs.Insert(1, 3, "In the middle");
    EXPECT_EQ(tabs.Text(0), "A & B") << "an ampersand is part of the name";
    EXPECT_EQ(tabs.Text(1), "In the middle");
    EXPECT_EQ(tabs.Presentation(2), 2u);
    EXPECT_GT(tabs.TabRect(1).width(), tabs.TabRect(2).width()) << "each tab as wide as its name";
    EXPECT_EQ(tabs.Current(), -1);

    tabs.SetCurrent(0);
    // The same tab is grabbed twice, with the selection on it and then on tab 2. Name and size are
    // equal, so a difference can only come from how the selection is drawn.
    const QImage selected = tabs.grab(tabs.TabRect(0)).toImage();
    tabs.SetCurrent(2);
    EXPECT_EQ(tabs.Current(), 2);
    const QImage notSelected = tabs.grab(tabs.TabRect(0)).toImage();
    EXPECT_NE(selected, notSelected) << "the selected tab looks apart";
    // The current tab is at index 2 and the one before it goes, so the index drops to 1. The
    // second removal takes the current tab itself.
    tabs.Remove(1);
    EXPECT_EQ(tabs.Current(), 1) << "it stays on its presentation";
    EXPECT_EQ(tabs.Presentation(1), 2u);
    tabs.Remove(1);
    EXPECT_EQ(tabs.Current(), -1) << "none once it has gone";
    // Both indices are outside the strip and must change nothing: one tab is left, and the insert
    // at 9 is appended to make two.
    tabs.Remove(5);
    tabs.Remove(-1);
    tabs.Insert(9, 4, "Past the end");
    ASSERT_EQ(tabs.Count(), 2);
    EXPECT_EQ(tabs.Text(1), "Past the end");
    // Assistive tools see the tabs as a tab bar's.
    tabs.SetCurrent(1);
    // The interface belongs to Qt, so the test does not delete it. It is used again after Clear(),
    // where it must report the strip as it is then.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&tabs);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    ASSERT_EQ(list->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* tab = list->child(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), tabs.Text(i));
        EXPECT_EQ(bool(tab->state().selected), i == 1);
        EXPECT_EQ(list->indexOfChild(tab), i);
        // An accessible rectangle is in screen coordinates and TabRect in the strip's own, so only
        // the sizes can be compared.
        EXPECT_EQ(tab->rect().size(), tabs.TabRect(i).size());
    }
    // One past the last tab gives no child, and not an interface to a tab that is not there.
    EXPECT_EQ(list->child(2), nullptr);

    tabs.Clear();
    EXPECT_EQ(tabs.Count(), 0);
    EXPECT_EQ(list->childCount(), 0);
    EXPECT_EQ(tabs.TabAt(QPoint(5, 5)), -1);
}

// Slides 1 and 3 are recoloured through one range and slide 2 is left alone, so a colour applied
// to the whole presentation by mistake would be seen on slide 2.
TEST_F(WindowTest, ThumbnailsShowTheActivePresentationsSlidesInTheirColours) {
    Variant app = StartShownHost();
    HostWindow* window = FindWindow();
    ASSERT_NE(window, nullptr);
    Variant slides = AddPresentation(app, 3);
    EXPECT_EQ(window->Sorter()->Slides().size(), 3u);

    Variant selection = NumberArray({1, 3});
    Variant scheme = Get(CallFor(slides, "Range", {selection}), "ColorScheme");
    Put(CallFor(scheme, "Colors", {1}), "RGB", 0x00800000);  // navy (0x00BBGGRR)
    Put(CallFor(scheme, "Colors", {2}), "RGB", 0x0000FFFF);  // yellow text
    Put(CallFor(scheme, "Colors", {4}), "RGB", 0x0000FF00);  // green title
    const QColor navy(0, 0, 0x80), yellow(0xFF, 0xFF, 0), green(0, 0xFF, 0), white(Qt::white), black(Qt::black);

    const QImage image = Painted(window);
    struct Expected {
        int slide;
        QColor background, title, text;
    };
    // Slides count from zero here, while NumberArray above counts from one. Slide 2 keeps white
    // with black, where title and text have the same colour.
    const Expected expected[] = {{0, navy, green, yellow}, {1, white, black, black}, {2, navy, green, yellow}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.slide + 1);
        const QRect thumb = window->Sorter()->ThumbnailRect(e.slide);
        // Reading a pixel outside the image is not valid, so the test stops here if a thumbnail is
        // cut off.
        ASSERT_TRUE(image.rect().contains(thumb));
        // A corner far from any text shows the background.
        EXPECT_EQ(image.pixelColor(thumb.left() + 4, thumb.bottom() - 4).rgb(), e.background.rgb());
        // The title is looked for in the upper half only, the text from 50 pixels down, both 8
        // pixels in from the edges so that the frame does not count.
        EXPECT_TRUE(HasColor(image, thumb.adjusted(8, 8, -8, -thumb.height() / 2), e.title)) << "title";
        EXPECT_TRUE(HasColor(image, thumb.adjusted(8, 50, -8, -8), e.text)) << "text";
    }

    // A new slide appears at its place, in the standard colours.
    Call(slides, "Add", {1, 1});
    EXPECT_EQ(window->Sorter()->Slides().size(), 4u);
    const QImage after = Painted(window);
    const QRect first = window->Sorter()->ThumbnailRect(0), second = window->Sorter()->ThumbnailRect(1);
    EXPECT_EQ(after.pixelColor(first.left() + 4, first.bottom() - 4).rgb(), white.rgb());
    EXPECT_EQ(after.pixelColor(second.left() + 4, second.bottom() - 4).rgb(), navy.rgb());
}

// A host can end in two ways: by Quit with references still held, and by the release of the last
// reference without Quit. The second block also shows that a new host can start after the first
// has quit.
TEST_F(WindowTest, WindowGoesWithTheHost) {
    {
        Variant app = StartShownHost();
        Variant presentation = CallFor(Get(app, "Presentations"), "Add", {true});
        ASSERT_NE(FindWindow(), nullptr);
        Call(app, "Quit");
        EXPECT_EQ(FindWindow(), nullptr) << "Quit closes the window, while references remain";
    }
    {
        Variant app = StartShownHost();
        ASSERT_NE(FindWindow(), nullptr);
    }
    EXPECT_EQ(FindWindow(), nullptr) << "the last reference released takes the window";
}

TEST_F(WindowTest, ChangesMadeWhileHiddenAreThereWhenShown) {
    Variant app = StartRegisteredHost();
    HostWindow* window = FindWindow();
    ASSERT_NE(window, nullptr);
    Variant presentations = Get(app, "Presentations");
    for (int i = 0; i < 4; ++i) Call(presentations, "Add");
    Call(CallFor(presentations, "Item", {2}), "Close");
    // AddPresentation returns the Slides collection, but the presentation it makes is the fifth,
    // since the closed second one's name is not given out again.
    Variant slides = AddPresentation(app, 2);  // Presentation5, active
    Put(app, "Visible", true);
    PresentationTabs* tabs = window->Tabs();
    ASSERT_EQ(tabs->Count(), 4);
    const char* names[] = {"Presentation1", "Presentation3", "Presentation4", "Presentation5"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->Text(i), names[i]) << i;
    EXPECT_EQ(tabs->Current(), 3);
    EXPECT_TRUE(window->windowTitle().contains("Presentation5"));
    EXPECT_EQ(window->Sorter()->Slides().size(), 2u);

    // Hidden again: closing the shown one still leaves the sorter on what is open.
    Put(app, "Visible", false);
    Call(Get(app, "ActivePresentation"), "Close");
    // Read before the window is shown again: the slide list follows the model while hidden.
    // Presentation4, which becomes active, has no slides.
    EXPECT_EQ(window->Sorter()->Slides().size(), 0u);
    Put(app, "Visible", true);
    ASSERT_EQ(tabs->Count(), 3);
    EXPECT_EQ(tabs->Current(), 2);
    EXPECT_TRUE(window->windowTitle().contains("Presentation4"));
}

// The view's background colour at a corner of thumbnail i, far from any
// text, as it is painted now; black when the thumbnail is out of view.
QColor CornerOf(hosts::builtin::window::SlideSorter* sorter, std::size_t i) {
    QCoreApplication::processEvents();
    // The viewport is grabbed rather than the whole sorter, so that the frame and scroll bar are
    // left out and the pixels line up with ThumbnailRect.
    const QImage image = sorter->viewport()->grab().toImage();
    const QRect thumb = sorter->ThumbnailRect(i);
    const QPoint corner(thumb.left() + 4, thumb.bottom() - 4);
    return image.rect().contains(corner) ? image.pixelColor(corner) : QColor(Qt::black);
}

TEST_F(WindowTest, ALargePresentationIsPaintedWhereverItIsScrolledTo) {
    Variant app = StartShownHost();
    HostWindow* window = FindWindow();
    ASSERT_NE(window, nullptr);
    constexpr int kSlides = 3000;
    Variant slides = AddPresentation(app, kSlides);
    hosts::builtin::window::SlideSorter* sorter = window->Sorter();
    ASSERT_EQ(sorter->Slides().size(), static_cast<std::size_t>(kSlides));
    Put(CallFor(Get(CallFor(slides, "Range", {kSlides}), "ColorScheme"), "Colors", {1}), "RGB", 0x00800000);
    // Position 2997 counted from one is index 2996, which CornerOf is asked for below as kSlides -
    // 4. In three columns it stands right above the last slide, so both are in view at the end.
    Put(CallFor(Get(CallFor(slides, "Range", {kSlides - 3}), "ColorScheme"), "Colors", {1}), "RGB", 0x0000FF00);
    const QColor navy(0, 0, 0x80), green(0, 0xFF, 0), white(Qt::white);

    EXPECT_EQ(CornerOf(sorter, 0).rgb(), white.rgb());
    // Out of view, CornerOf gives black, so this also guards against a sorter that opens at its
    // end.
    EXPECT_NE(CornerOf(sorter, kSlides - 1).rgb(), navy.rgb()) << "out of view at first";
    // End, the bar's end, Ctrl+End: the last row in view, its slides in their colours.
    struct Way {
        const char* name;
        std::function<void()> scroll;
    };
    // The lambdas take sorter by reference, which holds because they run only inside this test.
    const Way ways[] = {
        {"End", [&] { PressKey(sorter, Qt::Key_End); }},
        {"the bar's end", [&] { sorter->verticalScrollBar()->setValue(sorter->verticalScrollBar()->maximum()); }},
        {"Ctrl+End",
         [&] {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
             QCoreApplication::sendEvent(sorter, &press);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Back to the top before each way; otherwise one that does nothing would pass on the
        // position the last one left.
        PressKey(sorter, Qt::Key_Home);
        EXPECT_EQ(sorter->Offset(), 0);
        way.scroll();
        EXPECT_EQ(CornerOf(sorter, kSlides - 1).rgb(), navy.rgb());
        EXPECT_EQ(CornerOf(sorter, kSlides - 4).rgb(), green.rgb());
        EXPECT_TRUE(sorter->viewport()->rect().contains(sorter->ThumbnailRect(kSlides - 1)));
    }
    // PageUp, then PageDown back; the wheel a notch up and down again.
    const std::int64_t bottom = sorter->Offset();
    PressKey(sorter, Qt::Key_PageUp);
    EXPECT_LT(sorter->Offset(), bottom);
    // A page moves by less than the viewport's height, so that part of the old view stays visible.
    // PageDown has to undo it exactly.
    EXPECT_GT(sorter->Offset(), bottom - sorter->viewport()->height());
    PressKey(sorter, Qt::Key_PageDown);
    EXPECT_EQ(sorter->Offset(), bottom);
    const auto wheel = [&](int delta) {
        // Sent to the viewport, where a scroll area gets its wheel events, and not to the sorter
        // as the keys are.
        QWheelEvent event(QPointF(10, 10), sorter->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(sorter->viewport(), &event);
    };
    wheel(120);
    EXPECT_LT(sorter->Offset(), bottom);
    // Ten notches down after one up, far more than is needed, so the offset has to be cut at the
    // end.
    wheel(-1200);
    EXPECT_EQ(sorter->Offset(), bottom) << "no further than the end";
    PressKey(sorter, Qt::Key_Up);
    EXPECT_EQ(sorter->Offset(), bottom - hosts::builtin::window::kScrollLine);

    // A recolour of a slide in view is painted; the first slide, far away, is as it was.
    PressKey(sorter, Qt::Key_End);
    Put(CallFor(Get(CallFor(slides, "Range", {kSlides}), "ColorScheme"), "Colors", {1}), "RGB", 0x0000FF00);
    EXPECT_EQ(CornerOf(sorter, kSlides - 1).rgb(), green.rgb());
    PressKey(sorter, Qt::Key_Home);
    EXPECT_EQ(CornerOf(sorter, 0).rgb(), white.rgb());
}

TEST_F(WindowTest, TheLastOfAMillionSlidesInOneColumnIsReached) {
    // Qt warns at every try to make a widget taller than it allows; the view
    // is a virtual one, and never tries.
    static int warnings = 0;
    warnings = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            // The offscreen platform warns about propagateSizeHints whenever a window is shown,
            // which has nothing to do with widget sizes. Other messages are dropped while this
            // handler is in place.
            if (type == QtWarningMsg && !text.contains(QStringLiteral("propagateSizeHints"))) ++warnings;
        });
    // Model and window are joined directly, without automation between them. The model is declared
    // first, so it is destroyed after the window built on it.
    hosts::builtin::MemoryBackend model;
    HostWindow window(model);
    window.resize(340, 620);  // one column
    model.SetVisible(true);
    const auto presentation = model.AddPresentation(true);
    constexpr int kSlides = 1000000;
    hosts::SlideId last = 0;
    // AddSlide takes a position from one and returns the slide's id, so last ends as the id of the
    // millionth slide, the only one recoloured.
    for (int i = 1; i <= kSlides; ++i) last = model.AddSlide(presentation, i, 2);
    model.SetSchemeColor(presentation, std::span(&last, 1), hosts::SchemeEntry::Background, 0x00800000);
    // Restored before the checks. The count covers building, showing and filling the window, but
    // not the scrolling below.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 0);
    hosts::builtin::window::SlideSorter* sorter = window.Sorter();
    ASSERT_EQ(sorter->Slides().size(), static_cast<std::size_t>(kSlides));
    ASSERT_EQ(sorter->Layout().Columns(), 1);
    // A million rows come to about 208 million pixels, more than twelve times the 16777215 that Qt
    // allows a widget.
    EXPECT_GT(sorter->Layout().Height(), std::int64_t{QWIDGETSIZE_MAX} * 10);

    QScrollBar* bar = sorter->verticalScrollBar();
    // At this height one step of the bar is one pixel, so its maximum is exactly the last offset.
    bar->setValue(bar->maximum());
    EXPECT_EQ(CornerOf(sorter, kSlides - 1).rgb(), QColor(0, 0, 0x80).rgb()) << "by the bar";
    EXPECT_EQ(CornerOf(sorter, kSlides - 2).rgb(), QColor(Qt::white).rgb());
    PressKey(sorter, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    PressKey(sorter, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(CornerOf(sorter, kSlides - 1).rgb(), QColor(0, 0, 0x80).rgb()) << "by End";
    // Its number, seven digits, inside the room left of it: ink in the room,
    // none in the gap left of the room.
    const QRect thumb = sorter->ThumbnailRect(kSlides - 1);
    const QImage image = sorter->viewport()->grab().toImage();
    bool inked = false, past = false;
    const int roomLeft = thumb.left() - sorter->Layout().NumberRoomWidth();
    // The scan starts 8 pixels left of the room; less space than that would take x outside the
    // image.
    ASSERT_GE(roomLeft, 8);
    for (int y = thumb.top(); y < thumb.top() + 20; ++y)
        for (int x = roomLeft - 8; x < thumb.left(); ++x) {
            // Any pixel unlike the view's grey counts as ink, blended edges of digits included, so
            // a number that is even slightly too wide is noticed.
            const bool ink = image.pixelColor(x, y).rgb() != QColor(0xE6, 0xE6, 0xE6).rgb();
            (x < roomLeft ? past : inked) |= ink;
        }
    EXPECT_TRUE(inked) << "the number is drawn";
    EXPECT_FALSE(past) << "within its room";
}

}  // namespace
}  // namespace builtintest
