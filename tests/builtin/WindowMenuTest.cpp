// The built-in host's menus: each item does what a client's call does, from
// the menu and from its shortcut, one command at a time with the program's
// clicks; an item that needs an active presentation is off without one.
#include "hosts/builtin/window/HostWindow.h"
#include "platform/vcl/ClickDispatch.h"
#include "tests/builtin/TestHost.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

namespace builtintest {
namespace {

using hosts::builtin::window::HostWindow;

HostWindow* FindWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<HostWindow*>(widget)) return window;
    return nullptr;
}

// Every item of the window's menus, as "Menu/Item".
std::vector<std::string> MenuItems(HostWindow* window) {
    std::vector<std::string> items;
    for (QAction* menu : window->menuBar()->actions())
        for (QAction* item : menu->menu()->actions())
            if (!item->isSeparator()) items.push_back((menu->text() + "/" + item->text()).toStdString());
    return items;
}

QAction* Item(HostWindow* window, const char* path) {
    for (QAction* menu : window->menuBar()->actions())
        for (QAction* item : menu->menu()->actions())
            if ((menu->text() + "/" + item->text()).toStdString() == path) return item;
    return nullptr;
}

// What a client sees of the host: how many presentations are open, the
// position of the active one among them (1-based), its slide count.
struct Seen {
    int presentations = 0;
    int active = 0;
    int slides = 0;
    bool operator==(const Seen&) const = default;
};

std::string NameOf(const Variant& presentation) {
    const Variant name = Get(presentation, "Name");
    return Utf8(name.Get().bstrVal);
}

Seen SeenBy(const Variant& app) {
    Seen seen;
    const Variant presentations = Get(app, "Presentations");
    seen.presentations = IntOf(Get(presentations, "Count"));
    if (seen.presentations == 0) return seen;
    const Variant active = Get(app, "ActivePresentation");
    for (int i = 1; i <= seen.presentations; ++i)
        if (NameOf(CallFor(presentations, "Item", {i})) == NameOf(active)) seen.active = i;
    seen.slides = IntOf(Get(Get(active, "Slides"), "Count"));
    return seen;
}

std::string Described(const Seen& seen) {
    return std::to_string(seen.presentations) + " open, the active one at " + std::to_string(seen.active) + " with " +
           std::to_string(seen.slides) + " slides";
}

// The host as the remote starts it: by its ProgID.
Variant StartRegisteredHost() {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"PowerPoint.Application", &clsid), S_OK);
    IDispatch* dispatch = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&dispatch)),
              S_OK);
    return Variant::AttachDispatch(dispatch);
}

class WindowMenuTest : public HostTest {
protected:
    // A registered host, shown, with three presentations: the last active, with one slide.
    void SetUp() override {
        HostTest::SetUp();
        app_ = StartRegisteredHost();
        ASSERT_EQ(app_.Get().vt, VT_DISPATCH);
        Put(app_, "Visible", true);
        const Variant presentations = Get(app_, "Presentations");
        for (int i = 0; i < 3; ++i) Call(presentations, "Add");
        Call(Get(Get(app_, "ActivePresentation"), "Slides"), "Add", {1, 1});
        window_ = FindWindow();
        ASSERT_NE(window_, nullptr);
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    }
    void TearDown() override {
        app_ = Variant();
        HostTest::TearDown();
    }

    Variant app_;
    HostWindow* window_ = nullptr;
};

// The items, their shortcuts, and what each leaves as a client sees it,
// from three presentations with the third active and one slide in it.
struct Case {
    const char* item;
    std::vector<QKeyCombination> keys;
    Seen after;
};
const Case kCases[] = {
    {"Файл/Новая презентация", {Qt::CTRL | Qt::Key_N}, {4, 4, 0}},
    // The most recently added of those left becomes the active one.
    {"Файл/Закрыть презентацию", {Qt::CTRL | Qt::Key_W, Qt::CTRL | Qt::Key_F4}, {2, 2, 0}},
    {"Вставка/Новый слайд", {Qt::CTRL | Qt::Key_M}, {3, 3, 2}},
    // Round the ends: after the last comes the first.
    {"Вид/Следующая презентация", {Qt::CTRL | Qt::Key_Tab, Qt::CTRL | Qt::Key_PageDown}, {3, 1, 0}},
    {"Вид/Предыдущая презентация", {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, Qt::CTRL | Qt::Key_PageUp}, {3, 2, 0}},
};

TEST_F(WindowMenuTest, OnlyWhatTheHostDoesIsOffered) {
    EXPECT_EQ(MenuItems(window_),
              (std::vector<std::string>{"Файл/Новая презентация", "Файл/Закрыть презентацию", "Файл/Скрыть окно",
                                        "Файл/Выход", "Вставка/Новый слайд", "Вид/Следующая презентация",
                                        "Вид/Предыдущая презентация"}));
    for (const std::string& path : MenuItems(window_)) {
        QAction* item = Item(window_, path.c_str());
        EXPECT_TRUE(item->isEnabled()) << path;
    }
}

TEST_F(WindowMenuTest, EachItemDoesWhatAClientsCallDoesFromTheMenuAndFromItsShortcut) {
    const Variant presentations = Get(app_, "Presentations");
    for (const Case& c : kCases) {
        // From the menu, then by each of its shortcuts.
        std::vector<std::optional<QKeyCombination>> roads = {std::nullopt};
        roads.insert(roads.end(), c.keys.begin(), c.keys.end());
        for (const std::optional<QKeyCombination>& keys : roads) {
            SCOPED_TRACE(std::string(c.item) +
                         (keys ? " by " + QKeySequence(*keys).toString().toStdString() : " from the menu"));
            while (IntOf(Get(presentations, "Count")) > 0) Call(CallFor(presentations, "Item", {1}), "Close");
            for (int i = 0; i < 3; ++i) Call(presentations, "Add");
            Call(Get(Get(app_, "ActivePresentation"), "Slides"), "Add", {1, 1});
            ASSERT_EQ(SeenBy(app_), (Seen{3, 3, 1}));

            QAction* item = Item(window_, c.item);
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(item->isEnabled());
            if (keys)
                QTest::keyClick(window_, keys->key(), keys->keyboardModifiers());
            else
                item->trigger();
            const Seen after = SeenBy(app_);
            EXPECT_EQ(after, c.after) << Described(after) << ", not " << Described(c.after);
        }
    }
}

TEST_F(WindowMenuTest, ANewSlideFromTheMenuComesLastATitleSlideWhenFirst) {
    Call(Get(app_, "Presentations"), "Add");
    QAction* item = Item(window_, "Вставка/Новый слайд");
    for (int i = 0; i < 3; ++i) item->trigger();
    const Variant slides = Get(Get(app_, "ActivePresentation"), "Slides");
    ASSERT_EQ(IntOf(Get(slides, "Count")), 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(IntOf(Get(CallFor(slides, "Item", {i}), "Layout")), i == 1 ? 1 : 2) << i;
}

TEST_F(WindowMenuTest, ItemsThatNeedAnActivePresentationAreOffWithoutOne) {
    const Variant presentations = Get(app_, "Presentations");
    Call(CallFor(presentations, "Item", {1}), "Close");
    Call(CallFor(presentations, "Item", {1}), "Close");
    // One left: nothing to go to.
    EXPECT_FALSE(Item(window_, "Вид/Следующая презентация")->isEnabled());
    EXPECT_FALSE(Item(window_, "Вид/Предыдущая презентация")->isEnabled());
    EXPECT_TRUE(Item(window_, "Файл/Закрыть презентацию")->isEnabled());
    Call(CallFor(presentations, "Item", {1}), "Close");
    for (const char* path :
         {"Файл/Закрыть презентацию", "Вставка/Новый слайд", "Вид/Следующая презентация", "Вид/Предыдущая презентация"})
        EXPECT_FALSE(Item(window_, path)->isEnabled()) << path;
    // Their shortcuts do nothing either, and fail nothing.
    QTest::keyClick(window_, Qt::Key_M, Qt::ControlModifier);
    QTest::keyClick(window_, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(IntOf(Get(presentations, "Count")), 0);
    EXPECT_TRUE(Item(window_, "Файл/Новая презентация")->isEnabled());
}

TEST_F(WindowMenuTest, QuitEndsTheHostAsAClientsQuitDoes) {
    QTest::keyClick(window_, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window_->isVisible());
    // Every object a client holds answers as a host that has gone.
    EXPECT_EQ(RawGet(app_, "Visible").hr, HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE));
    EXPECT_EQ(RawGet(app_, "Presentations").hr, HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE));
    // The next start is a new host, with nothing open.
    const Variant again = StartRegisteredHost();
    EXPECT_NE(again.Get().pdispVal, app_.Get().pdispVal);
    EXPECT_EQ(IntOf(Get(Get(again, "Presentations"), "Count")), 0);
}

// The host goes with the remote's process: its window says so.
TEST_F(WindowMenuTest, TheStatusLineSaysTheHostClosesWithTheRemote) {
    const QLabel* status = window_->statusBar()->findChild<QLabel*>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Presentation3 · 1 слайд · закроется вместе с пультом"));
    const Variant presentations = Get(app_, "Presentations");
    while (IntOf(Get(presentations, "Count")) > 0) Call(CallFor(presentations, "Item", {1}), "Close");
    EXPECT_EQ(status->text(), QStringLiteral("Готово · закроется вместе с пультом"));
}

// While a command runs (here: a click of the program's that is itself
// running), an item waits, and runs once that command has ended, in turn.
TEST_F(WindowMenuTest, AnItemWaitsForTheCommandThatRuns) {
    const Variant presentations = Get(app_, "Presentations");
    int countDuring = -1;
    DispatchClick([&] {
        Item(window_, "Файл/Новая презентация")->trigger();
        countDuring = IntOf(Get(presentations, "Count"));
        EXPECT_TRUE(ClickWaits());
    });
    EXPECT_EQ(countDuring, 3) << "the item ran inside the running command";
    EXPECT_EQ(IntOf(Get(presentations, "Count")), 4) << "the item did not run after it";
}

}  // namespace
}  // namespace builtintest
