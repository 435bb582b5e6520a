// What a click costs on the built-in host as its presentations grow: the
// "Изменить слайды" and "Добавить слайд" commands at 11, 1,000 and 10,000
// slides and with 1, 100 and 1,000 presentations open, with the host's window
// hidden and shown, and the window's repaint and one-row scroll at the same
// sizes. Each benchmark's arguments are the slides of the active
// presentation, the presentations open and whether the window is shown.
// With the window shown a click is timed until the window has answered it:
// the events it queued are handled and the window is painted.
#include "ComApartment.h"
#include "HostCommands.h"
#include "HostRegistration.h"
#include "HostSelection.h"
#include "HostWindow.h"
#include "LateBoundCall.h"
#include "OleErrors.h"
#include "RecolourCommand.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The host started once for the whole run, as the program starts it.
Variant& App() {
    static Variant app;
    return app;
}

pphost::window::HostWindow& Window() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<pphost::window::HostWindow*>(widget)) return *window;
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

// Slides are added up to this many before the presentation is made afresh, at every size alike.
constexpr int kAddsBeforeRenewal = 16;

void AddSlideClick(benchmark::State& state) {
    const Scene scene(state);
    int added = 0;
    for (auto _ : state) {
        if (added++ == kAddsBeforeRenewal) {
            scene.Renew();
            added = 1;
        }
        TimeEach(state, scene, [&] { AddSlide(App()); });
    }
}

void Repaint(benchmark::State& state) {
    const Scene scene(state);
    pphost::window::SlideSorter* sorter = Window().Sorter();
    for (auto _ : state) TimeEach(state, scene, [&] { sorter->repaint(); });
}

// One row down and back up again, from the top, at every size alike.
void ScrollOneRow(benchmark::State& state) {
    const Scene scene(state);
    QScrollBar* bar = Window().findChild<QScrollArea*>()->verticalScrollBar();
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

// Opening presentations one after another, and closing them again untimed.
void OpenPresentations(benchmark::State& state) {
    const int count = static_cast<int>(state.range(1));
    const bool shown = state.range(2) != 0;
    CloseAll();
    ShowHost(App(), shown);
    Settle();
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i) AddPresentation(App());
        Settle();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        CloseAll();
        ShowHost(App(), shown);
        Settle();
    }
    CloseAll();
}

// {slides of the active presentation, presentations open, window shown}
void Sizes(benchmark::internal::Benchmark* b, int shown) {
    for (const int slides : {11, 1000, 10000}) b->Args({slides, 1, shown});
    for (const int presentations : {100, 1000}) b->Args({11, presentations, shown});
    b->ArgNames({"slides", "presentations", "shown"})->UseManualTime()->Unit(benchmark::kMicrosecond);
}
void Hidden(benchmark::internal::Benchmark* b) {
    Sizes(b, 0);
}
void Shown(benchmark::internal::Benchmark* b) {
    Sizes(b, 1);
}

BENCHMARK(RecolourClick)->Apply(Hidden)->MinTime(0.2);
BENCHMARK(RecolourClick)->Apply(Shown)->MinTime(0.2);
// A fixed number of adds, so that making the presentation afresh (untimed)
// does not take most of the run.
BENCHMARK(AddSlideClick)->Apply(Hidden)->Iterations(4000);
BENCHMARK(AddSlideClick)->Apply(Shown)->Iterations(100);
BENCHMARK(Repaint)->Apply(Shown)->MinTime(0.2);
BENCHMARK(ScrollOneRow)->Apply(Shown)->MinTime(0.2);
BENCHMARK(OpenPresentations)
    ->ArgsProduct({{0}, {1, 100, 1000}, {0, 1}})
    ->ArgNames({"", "presentations", "shown"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The built-in host, whatever else is installed.
    const ole::ScopedClassRegistration builtInHost =
        classes::RegisterHosts(classes::HostChoice::BuiltIn, classes::BuiltInWindow::Attached);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    ComApartment apartment;
    if (FAILED(apartment.Result())) return 1;
    int status = 0;
    try {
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
