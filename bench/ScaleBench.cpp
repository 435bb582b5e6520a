// What a click costs on the built-in host as its presentations grow: the
// "Изменить слайды" and "Добавить слайд" commands, with the host's window
// hidden and shown, and the window's repaint and one-row scroll, at the sizes
// given; and opening, closing and switching between presentations, per
// presentation. Each benchmark's arguments are the slides of the active
// presentation, the presentations open and whether the window is shown.
// With the window shown a click is timed until the window has answered it:
// the events it queued are handled and the window is painted.
//
//   host_scale_bench [--slides=11,1000,10000] [--presentations=100,1000] [benchmark flags]
//
// 11 slides and 1 presentation, the sizes every other is set against, are
// always measured. At them, a resize step and the first show are measured
// against a bare QWidget of the same size too (…AgainstBare).
#include "automation/LateBoundCall.h"
#include "automation/OleErrors.h"
#include "commands/HostCommands.h"
#include "commands/RecolourCommand.h"
#include "hosts/builtin/window/HostWindow.h"
#include "hosts/selection/HostRegistration.h"
#include "hosts/selection/HostSelection.h"
#include "platform/ole/ComApartment.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The host started once for the whole run, as the program starts it.
Variant& App() {
    static Variant app;
    return app;
}

hosts::builtin::window::HostWindow& Window() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<hosts::builtin::window::HostWindow*>(widget)) return *window;
    throw std::runtime_error("the host has no window");
}

void Settle() {
    QCoreApplication::processEvents();
}

int PresentationCount() {
    return Get(Get(App(), "Presentations"), "Count").Get().lVal;
}

void CloseAll() {
    ShowHost(App(), false);
    while (PresentationCount() > 0) CloseActivePresentation(App());
    Settle();
}

// A presentation of that many slides, added as the active one.
void AddFilledPresentation(int slides) {
    AddPresentation(App());
    const Variant collection = Get(Get(App(), "ActivePresentation"), "Slides");
    for (int i = 0; i < slides; ++i) Call(collection, "Add", {1, 2});
}

// Builds the host's state for one benchmark: presentations - 1 of 11 slides,
// then the active one of slides, built with the window hidden (as fast as
// the host can) and then shown when asked.
struct Scene {
    int slides, presentations;
    bool shown;

    explicit Scene(const benchmark::State& state)
        : slides(static_cast<int>(state.range(0))),
          presentations(static_cast<int>(state.range(1))),
          shown(state.range(2) != 0) {
        CloseAll();
        for (int i = 1; i < presentations; ++i) AddFilledPresentation(11);
        AddFilledPresentation(slides);
        Show();
    }
    ~Scene() { CloseAll(); }

    void Show() const {
        ShowHost(App(), shown);
        Settle();
    }
    // The active presentation made afresh, so that adding slides does not
    // make it grow without end.
    void Renew() const {
        ShowHost(App(), false);
        CloseActivePresentation(App());
        AddFilledPresentation(slides);
        Show();
    }
};

// Times one piece of work per iteration, with the window's answer when shown.
template <class Work>
void TimeEach(benchmark::State& state, const Scene& scene, Work&& work) {
    const auto start = Clock::now();
    work();
    if (scene.shown) Settle();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
}

std::string LastElevenOf(int slides) {
    std::string text;
    for (int n = std::max(1, slides - 10); n <= slides; ++n) text += (text.empty() ? "" : ",") + std::to_string(n);
    return text;
}

void RecolourClick(benchmark::State& state) {
    const Scene scene(state);
    const std::string text = LastElevenOf(scene.slides);
    int turn = 0;
    // Alternating colours, so that every click changes what is painted.
    const ReadItemIndex background = [&] { return turn % 2 ? 2 : 4; };
    const ReadItemIndex foreground = [&] { return turn % 2 ? 4 : 3; };
    for (auto _ : state) {
        ++turn;
        TimeEach(state, scene, [&] { RecolourSlides(App(), text, background, foreground); });
    }
}

// Slides added before the presentation is made afresh: 16, or a 64th of
// its size where that is more. So it grows by little at any size, and the
// caches that making 100,000 slides afresh (untimed) leaves cold, which no
// user's click finds, weigh on few of the clicks timed.
int AddsBeforeRenewal(int slides) {
    return std::max(16, slides / 64);
}

void AddSlideClick(benchmark::State& state) {
    const Scene scene(state);
    const int renewal = AddsBeforeRenewal(scene.slides);
    int added = 0;
    for (auto _ : state) {
        if (added++ == renewal) {
            scene.Renew();
            added = 1;
        }
        TimeEach(state, scene, [&] { AddSlide(App()); });
    }
}

void Repaint(benchmark::State& state) {
    const Scene scene(state);
    hosts::builtin::window::SlideSorter* sorter = Window().Sorter();
    for (auto _ : state) TimeEach(state, scene, [&] { sorter->viewport()->repaint(); });
}

// A 10 x 10 area of the slide view painted again.
void RepaintArea(benchmark::State& state) {
    const Scene scene(state);
    QWidget* viewport = Window().Sorter()->viewport();
    for (auto _ : state) TimeEach(state, scene, [&] { viewport->repaint(100, 100, 10, 10); });
}

// The window 8 pixels wider and back, painted after each step.
void ResizeStep(benchmark::State& state) {
    const Scene scene(state);
    const QSize size = Window().size();
    int step = 0;
    for (auto _ : state) {
        ++step;
        TimeEach(state, scene, [&] {
            Window().resize(size.width() + (step % 2 ? 8 : 0), size.height());
            Window().repaint();
        });
    }
}

// The window shown from hidden, painted; hidden again untimed.
void FirstShow(benchmark::State& state) {
    Scene scene(state);
    scene.shown = true;
    for (auto _ : state) {
        ShowHost(App(), false);
        Settle();
        TimeEach(state, scene, [&] {
            ShowHost(App(), true);
            Window().repaint();
        });
    }
}

// Against a bare QWidget of the same size that does nothing of its own (the
// window system's and Qt's share), step by step, the two interleaved: each
// side gives the seconds of its timed part; the iteration's time is ours,
// the counters give the bare widget's and the ratio of the two.
template <class Ours, class Bare>
void AgainstBare(benchmark::State& state, Ours&& ours, Bare&& bare) {
    double oursTotal = 0, bareTotal = 0;
    for (auto _ : state) {
        const double oursTime = ours();
        oursTotal += oursTime;
        bareTotal += bare();
        state.SetIterationTime(oursTime);
    }
    state.counters["bare_us"] = benchmark::Counter(bareTotal * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ours_over_bare"] = bareTotal > 0 ? oursTotal / bareTotal : 0;
}

// Seconds that work takes, its answer (the events it queued) included.
template <class Work>
double Timed(Work&& work) {
    const auto start = Clock::now();
    work();
    Settle();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A step 8 pixels wider and back, painted, on each side.
void ResizeStepAgainstBare(benchmark::State& state) {
    const Scene scene(state);
    const QSize size = Window().size();
    QWidget bare;
    bare.resize(size);
    bare.show();
    Settle();
    int step = 0;
    AgainstBare(
        state,
        [&] {
            ++step;
            return Timed([&] {
                Window().resize(size.width() + (step % 2 ? 8 : 0), size.height());
                Window().repaint();
            });
        },
        [&] {
            return Timed([&] {
                bare.resize(size.width() + (step % 2 ? 8 : 0), size.height());
                bare.repaint();
            });
        });
}

// Shown from hidden and painted, on each side; hidden again untimed.
void FirstShowAgainstBare(benchmark::State& state) {
    Scene scene(state);
    scene.shown = true;
    QWidget bare;
    bare.resize(Window().size());
    AgainstBare(
        state,
        [&] {
            const double seconds = Timed([&] {
                ShowHost(App(), true);
                Window().repaint();
            });
            ShowHost(App(), false);
            Settle();
            return seconds;
        },
        [&] {
            const double seconds = Timed([&] {
                bare.show();
                bare.repaint();
            });
            bare.hide();
            Settle();
            return seconds;
        });
}

// One row down and back up again, from the top, at every size alike.
void ScrollOneRow(benchmark::State& state) {
    const Scene scene(state);
    QScrollBar* bar = Window().Sorter()->verticalScrollBar();
    const int row = Window().Sorter()->ThumbnailRect(3).top() - Window().Sorter()->ThumbnailRect(0).top();
    if (bar->maximum() < row) throw std::runtime_error("the window cannot scroll by a row");
    bar->setValue(0);
    Settle();
    int value = 0;
    for (auto _ : state) {
        value = value == 0 ? row : 0;
        TimeEach(state, scene, [&] { bar->setValue(value); });
    }
}

// n presentations opened with the window as asked, untimed.
void OpenUntimed(int count, bool shown) {
    CloseAll();
    ShowHost(App(), shown);
    for (int i = 0; i < count; ++i) AddPresentation(App());
    Settle();
}

// Times count pieces of work, each answered by the window when shown, and
// reports the time per piece.
template <class Work>
void TimePerPresentation(benchmark::State& state, int count, bool shown, Work&& work) {
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        work();
        if (shown) Settle();
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count() / count);
}

// Opening presentations one after another, each a click of its own.
void OpenPresentations(benchmark::State& state) {
    const int count = static_cast<int>(state.range(1));
    const bool shown = state.range(2) != 0;
    for (auto _ : state) {
        OpenUntimed(0, shown);
        TimePerPresentation(state, count, shown, [] { AddPresentation(App()); });
    }
    CloseAll();
}

// Closing the active one, again and again, until none is left.
void ClosePresentations(benchmark::State& state) {
    const int count = static_cast<int>(state.range(1));
    const bool shown = state.range(2) != 0;
    for (auto _ : state) {
        OpenUntimed(count, shown);
        TimePerPresentation(state, count, shown, [] { CloseActivePresentation(App()); });
    }
    CloseAll();
}

// The user walking through the tabs with the arrow keys, from the last
// (the active one) to the first, then back.
void SwitchPresentations(benchmark::State& state) {
    const int count = static_cast<int>(state.range(1));
    OpenUntimed(count, true);
    QWidget* tabs = Window().Tabs();
    Qt::Key key = Qt::Key_Right;
    for (auto _ : state) {
        key = key == Qt::Key_Right ? Qt::Key_Left : Qt::Key_Right;
        TimePerPresentation(state, count - 1, true, [&] {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(tabs, &press);
        });
    }
    CloseAll();
}

// The sizes asked for on the command line.
struct Sizes {
    std::vector<int> slides{11, 1000, 10000};
    std::vector<int> presentations{100, 1000};
};

std::vector<int> NumberList(std::string_view text) {
    std::vector<int> numbers;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string piece(text.substr(0, comma));
        const int n = std::stoi(piece);
        if (n < 1) throw std::invalid_argument("a size must be at least 1: " + piece);
        numbers.push_back(n);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return numbers;
}

// Takes --slides= and --presentations= out of argv.
Sizes TakeSizes(int& argc, char** argv) {
    Sizes sizes;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--slides="))
            sizes.slides = NumberList(arg.substr(9));
        else if (arg.starts_with("--presentations="))
            sizes.presentations = NumberList(arg.substr(16));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return sizes;
}

template <class Function>
benchmark::internal::Benchmark* Register(const char* name, Function function, int slides, int presentations,
                                         int shown) {
    return benchmark::RegisterBenchmark(name, function)
        ->Args({slides, presentations, shown})
        ->ArgNames({"slides", "presentations", "shown"})
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

void RegisterAll(const Sizes& sizes) {
    // {slides of the active presentation, presentations open}, the smallest first.
    std::vector<std::pair<int, int>> scenes{{11, 1}};
    for (const int slides : sizes.slides)
        if (slides != 11) scenes.emplace_back(slides, 1);
    for (const int presentations : sizes.presentations)
        if (presentations != 1) scenes.emplace_back(11, presentations);
    for (const int shown : {0, 1}) {
        for (const auto& [slides, presentations] : scenes)
            Register("RecolourClick", RecolourClick, slides, presentations, shown)->MinTime(0.2);
        // A fixed number of adds, so that making the presentation afresh
        // (untimed) does not take most of the run.
        for (const auto& [slides, presentations] : scenes)
            Register("AddSlideClick", AddSlideClick, slides, presentations, shown)->Iterations(shown ? 100 : 4000);
    }
    for (const auto& [slides, presentations] : scenes) {
        Register("Repaint", Repaint, slides, presentations, 1)->MinTime(0.2);
        Register("ScrollOneRow", ScrollOneRow, slides, presentations, 1)->MinTime(0.2);
        Register("RepaintArea", RepaintArea, slides, presentations, 1)->MinTime(0.2);
        Register("ResizeStep", ResizeStep, slides, presentations, 1)->MinTime(0.2);
        Register("FirstShow", FirstShow, slides, presentations, 0)->Iterations(50);
    }
    Register("ResizeStepAgainstBare", ResizeStepAgainstBare, 11, 1, 1)->MinTime(0.2);
    Register("FirstShowAgainstBare", FirstShowAgainstBare, 11, 1, 0)->Iterations(50);
    // Per presentation, over a hundred presentations in all at the smaller sizes.
    std::vector<int> counts{1};
    for (const int presentations : sizes.presentations)
        if (presentations != 1) counts.push_back(presentations);
    for (const int count : counts) {
        const int iterations = std::max(1, 100 / count);
        for (const int shown : {0, 1}) {
            Register("OpenPresentations", OpenPresentations, 0, count, shown)->Iterations(iterations);
            Register("ClosePresentations", ClosePresentations, 0, count, shown)->Iterations(iterations);
        }
        if (count > 1) Register("SwitchPresentations", SwitchPresentations, 0, count, 1)->Iterations(2 * iterations);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The built-in host, whatever else is installed.
    const platform::ole::ScopedClassRegistration builtInHost = hosts::selection::RegisterHosts(
        hosts::selection::HostChoice::BuiltIn, hosts::selection::BuiltInWindow::Attached);
    QApplication application(argc, argv);
    Sizes sizes;
    try {
        sizes = TakeSizes(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "host_scale_bench: the sizes are comma-separated numbers: %s\n", e.what());
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    ComApartment apartment;
    if (FAILED(apartment.Result())) return 1;
    int status = 0;
    try {
        RegisterAll(sizes);
        StartHost(App());
        // A window of the size it opens with, on screen, for every run alike.
        Window().resize(920, 620);
        benchmark::RunSpecifiedBenchmarks();
        QuitHost(App());
    } catch (const Exception& e) {
        std::fprintf(stderr, "host_scale_bench: %s\n", e.Message().c_str());
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "host_scale_bench: %s\n", e.what());
        status = 1;
    }
    App().Clear();
    benchmark::Shutdown();
    apartment.Close();
    return status;
}
