// The wait for a call to the presentation program that is out on another
// thread: the event loop keeps running, the busy cursor after
// platform::vcl::kBusyCursorAfter until the command ends, the box after
// platform::vcl::kNotAnsweringAfter (or at once on a close) and what each of its
// choices does. The call here is a clock: it ends when the test says.
#include "platform/vcl/Controls.h"
#include "platform/vcl/HostWait.h"
#include "platform/vcl/TApplication.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A call that ends once `ends` says so (never, while it is empty).
struct ClockCall {
    Clock::time_point since = Clock::now();
    std::optional<std::chrono::milliseconds> endsAfter;
    bool ended = false;  // set by the test instead

    THostCall Call(bool mayStop = true) {
        return THostCall{.finished =
                             [this](std::chrono::milliseconds timeout) {
                                 const auto until = Clock::now() + std::min(timeout, 5ms);
                                 while (!Ended() && Clock::now() < until) std::this_thread::sleep_for(1ms);
                                 return Ended();
                             },
                         .since = since,
                         .mayStop = mayStop};
    }
    bool Ended() const { return ended || (endsAfter && Clock::now() - since >= *endsAfter); }
};

// The not-answering box now shown, if one is.
QMessageBox* ShownWaitBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() && box->text() == QString::fromUtf8(platform::vcl::kNotAnsweringText) ? box
                                                                                                         : nullptr;
}

QPushButton* ButtonOf(QMessageBox& box, const char* text) {
    for (QAbstractButton* button : box.buttons())
        if (button->text() == QString::fromUtf8(text)) return qobject_cast<QPushButton*>(button);
    return nullptr;
}

// Watches for the box; each time it shows, notes when and answers it with the
// next of the choices (none left: leaves it open).
class WaitBoxAnswerer {
public:
    explicit WaitBoxAnswerer(std::vector<const char*> choices) : choices_(std::move(choices)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(5);
    }
    std::vector<double> shownAt;  // seconds after the answerer was made
    std::vector<bool> busyCursorOverBox;
    QString caption;

private:
    void Poll() {
        QMessageBox* box = ShownWaitBox();
        if (!box || box == answered_) return;
        answered_ = box;
        shownAt.push_back(SecondsSince(start_));
        caption = box->windowTitle();
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyCursorOverBox.push_back(cursor && cursor->shape() == Qt::WaitCursor);
        if (next_ < choices_.size()) ButtonOf(*box, choices_[next_++])->click();
    }
    Clock::time_point start_ = Clock::now();
    std::vector<const char*> choices_;
    std::size_t next_ = 0;
    QPointer<QMessageBox> answered_;
    QTimer timer_;
};

bool BusyCursorShown() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

class HostWaitTest : public testing::Test {
protected:
    HostWaitTest() {
        application.SetTitle("Slideremote");
        application.CreateForm(&form);
        form.show();
    }
    // Runs the wait as a command does, inside the click dispatch.
    bool WaitInACommand(const THostCall& call, const std::function<void()>& afterTheWait = {}) {
        bool result = false;
        DispatchClick([&] {
            result = WaitForHost(call);
            if (afterTheWait) afterTheWait();
        });
        return result;
    }
    TApplication application;
    TForm form;
};

TEST_F(HostWaitTest, TheBoxSaysThatTheProgramHasNotAnsweredAndOffersBothChoices) {
    ClockCall call;
    QString text, caption;
    std::vector<QString> buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::WindowModality modality = Qt::NonModal;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox* box = ShownWaitBox();
        if (!box) return;
        poll.stop();
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        modality = box->windowModality();
        for (QAbstractButton* button : box->buttons()) buttons.push_back(button->text());
        ButtonOf(*box, platform::vcl::kStopWaitingChoice)->click();
    });
    poll.start(5);
    EXPECT_FALSE(WaitInACommand(call.Call()));
    EXPECT_EQ(text.toStdString(), platform::vcl::kNotAnsweringText);
    EXPECT_EQ(caption, QString("Slideremote"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), QString::fromUtf8(platform::vcl::kWaitLongerChoice)),
              buttons.end());
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), QString::fromUtf8(platform::vcl::kStopWaitingChoice)),
              buttons.end());
}

TEST_F(HostWaitTest, TheBusyCursorShowsAfterHalfASecondUntilTheCommandEnds) {
    struct Case {
        const char* what;
        std::chrono::milliseconds callTakes;
        bool busyCursor;
    };
    const Case cases[] = {
        {"a quick call", 300ms, false},
        {"a slow call", 1000ms, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClockCall call;
        call.endsAfter = c.callTakes;
        // Looked at during the wait, just before and after the cursor's time.
        std::vector<std::pair<double, bool>> seen;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout,
                         [&] { seen.emplace_back(SecondsSince(call.since), BusyCursorShown()); });
        look.start(20);
        bool afterTheCall = false;
        EXPECT_TRUE(WaitInACommand(call.Call(), [&] { afterTheCall = BusyCursorShown(); }));
        look.stop();
        ASSERT_GE(seen.size(), 5u) << "the loop did not run during the wait";
        const double busyAfter = std::chrono::duration<double>(platform::vcl::kBusyCursorAfter).count();
        for (const auto& [at, busy] : seen) {
            if (at < busyAfter - 0.01) {
                EXPECT_FALSE(busy) << at << " s";
            }
            if (at > busyAfter + 0.1) {
                EXPECT_TRUE(busy) << at << " s";
            }
        }
        // Until the command ends, not only the call.
        EXPECT_EQ(afterTheCall, c.busyCursor);
        EXPECT_FALSE(BusyCursorShown());
    }
}

TEST_F(HostWaitTest, TheBusyCursorGoesBeforeTheCommandsErrorBox) {
    ClockCall call;
    call.endsAfter = 700ms;
    std::optional<bool> overErrorBox;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll.stop();
        overErrorBox = BusyCursorShown();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(5);
    DispatchClick([&] {
        WaitForHost(call.Call());
        throw std::runtime_error("The call failed");
    });
    ASSERT_TRUE(overErrorBox);
    EXPECT_FALSE(*overErrorBox);
}

TEST_F(HostWaitTest, EachChoiceOfTheBox) {
    struct Case {
        const char* what;
        std::vector<const char*> choices;
        std::optional<std::chrono::milliseconds> callTakes;
        bool ended;
        std::size_t boxes;
    };
    const Case cases[] = {
        {"stop waiting", {platform::vcl::kStopWaitingChoice}, std::nullopt, false, 1},
        // Once more after as long again, then stopped.
        {"wait longer, then stop",
         {platform::vcl::kWaitLongerChoice, platform::vcl::kStopWaitingChoice},
         std::nullopt,
         false,
         2},
        {"wait longer, then the answer",
         {platform::vcl::kWaitLongerChoice},
         platform::vcl::kNotAnsweringAfter + 1500ms,
         true,
         1},
        // The answer closes the box by itself.
        {"the answer while the box asks", {}, platform::vcl::kNotAnsweringAfter + 500ms, true, 1},
    };
    const double ask = std::chrono::duration<double>(platform::vcl::kNotAnsweringAfter).count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClockCall call;
        call.endsAfter = c.callTakes;
        WaitBoxAnswerer answerer(c.choices);
        const auto start = Clock::now();
        EXPECT_EQ(WaitInACommand(call.Call()), c.ended);
        ASSERT_EQ(answerer.shownAt.size(), c.boxes);
        EXPECT_GE(answerer.shownAt[0], ask - 0.05);
        EXPECT_LT(answerer.shownAt[0], ask + 1.0);
        if (c.boxes == 2) {
            EXPECT_GE(answerer.shownAt[1] - answerer.shownAt[0], ask - 0.05);
        }
        // The ordinary cursor over the box, for the user to answer it.
        for (const bool busy : answerer.busyCursorOverBox) EXPECT_FALSE(busy);
        if (c.callTakes) {
            EXPECT_LT(SecondsSince(start), std::chrono::duration<double>(*c.callTakes).count() + 0.5);
        }
        EXPECT_EQ(ShownWaitBox(), nullptr);
    }
}

TEST_F(HostWaitTest, ACallWithABoundOfItsOwnIsNeverAskedAbout) {
    ClockCall call;
    call.endsAfter = platform::vcl::kNotAnsweringAfter + 300ms;
    WaitBoxAnswerer answerer({platform::vcl::kStopWaitingChoice});
    QTimer::singleShot(100, [&] { form.close(); });
    EXPECT_TRUE(WaitInACommand(call.Call(false)));
    EXPECT_TRUE(answerer.shownAt.empty());
}

// Each way to end the program, with an application object of its own.
class HostWaitEndTest : public HostWaitTest, public testing::WithParamInterface<bool> {};

TEST_P(HostWaitEndTest, ACloseOrATerminationSignalDuringTheWaitBringsTheBoxAtOnce) {
    application.HandleTerminationSignals();
    const bool bySignal = GetParam();
    ClockCall call;
    WaitBoxAnswerer answerer({platform::vcl::kWaitLongerChoice, platform::vcl::kStopWaitingChoice});
    QTimer::singleShot(200, [&] {
        if (bySignal) {
            std::raise(SIGTERM);
        } else {
            form.close();
        }
    });
    std::optional<bool> endedDuringTheCommand;
    EXPECT_FALSE(WaitInACommand(call.Call(), [&] { endedDuringTheCommand = application.Terminated(); }));
    ASSERT_EQ(answerer.shownAt.size(), 2u);
    EXPECT_LT(answerer.shownAt[0], 1.0);
    // Waiting longer puts the question off again until the box's own time.
    EXPECT_GE(answerer.shownAt[1] - answerer.shownAt[0],
              std::chrono::duration<double>(platform::vcl::kNotAnsweringAfter).count() - 0.05);
    // The end waits for the command, and comes after it.
    ASSERT_TRUE(endedDuringTheCommand);
    EXPECT_FALSE(*endedDuringTheCommand);
    EXPECT_TRUE(application.Terminated());
}

INSTANTIATE_TEST_SUITE_P(WindowClosedOrSigterm, HostWaitEndTest, testing::Bool());

TEST_F(HostWaitTest, TheLoopRunsDuringTheWaitAndClicksWaitForTheCommand) {
    ClockCall call;
    call.endsAfter = 600ms;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    std::vector<int> order;
    QTimer::singleShot(100, [&] { DispatchClick([&] { order.push_back(2); }); });
    EXPECT_TRUE(WaitInACommand(call.Call(), [&] { order.push_back(1); }));
    EXPECT_GE(ticks, 5);
    // The click that came during the wait ran after the command, not inside it.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(HostWaitWithoutApplication, TheWaitBlocksUntilTheEnd) {
    ASSERT_EQ(Application, nullptr);
    ClockCall call;
    call.endsAfter = 100ms;
    EXPECT_TRUE(WaitForHost(call.Call()));
    EXPECT_TRUE(call.Ended());
}

}  // namespace
