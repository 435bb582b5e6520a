// What the built-in host's window costs on Windows as its presentation
// grows, in this process, against the same work at 11 slides and one
// presentation measured in the same repetition, the sizes interleaved: a
// repaint of the whole slide view and of a 10 x 10 area, a slide added and
// the first eleven slides recoloured with the window's answer drawn, a resize
// step, the window's first show; and with 100 and 3,000 presentations open
// against two, switching to the next one and opening one more.
//
//   wine_window_bench.exe [repetitions=5] [slides=1000,100000] [presentations=100,3000]
#include "bench/windows/Figures.h"
#include "hosts/builtin/window/HostWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using pphost::MemoryBackend;
using pphost::window::HostWindow;

void ServeMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The window's answer: every change drawn, as the message loop draws it.
void Drawn(HWND window) {
    ServeMessages();
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The host's model and window: presentations - 1 of 11 slides, then the
// active one of slides, shown at the size the window opens with.
struct Scene {
    MemoryBackend model;
    std::optional<HostWindow> window;
    pphost::PresentationId active = 0;
    std::vector<pphost::SlideId> slides;

    Scene(int slideCount, int presentations) {
        window.emplace(model);
        for (int p = 1; p <= presentations; ++p) {
            active = model.AddPresentation(true);
            const int count = p == presentations ? slideCount : 11;
            for (int i = 1; i <= count; ++i) {
                const auto slide = model.AddSlide(active, i, 2);
                if (p == presentations) slides.push_back(slide);
            }
        }
        model.SetVisible(true);
        Drawn(window->Handle());
    }
    HWND Frame() const { return window->Handle(); }
    HWND View() const { return window->View().Handle(); }
};

// Microseconds per piece of work, over count pieces.
double TimePer(int count, const std::function<void(int)>& work) {
    const double start = bench::Now();
    for (int i = 0; i < count; ++i) work(i);
    return (bench::Now() - start) * 1e6 / count;
}

struct Figure {
    const char* name;
    int count;  // pieces of work per measurement
    std::function<double(Scene&, int count)> measure;
};

const Figure kSlideFigures[] = {
    {"repaint, whole view", 200,
     [](Scene& scene, int count) {
         return TimePer(count, [&](int) {
             InvalidateRect(scene.View(), nullptr, FALSE);
             UpdateWindow(scene.View());
         });
     }},
    {"repaint, 10 x 10 area", 500,
     [](Scene& scene, int count) {
         return TimePer(count, [&](int) {
             const RECT area{100, 100, 110, 110};
             InvalidateRect(scene.View(), &area, FALSE);
             UpdateWindow(scene.View());
         });
     }},
    {"slide added, shown", 100,
     [](Scene& scene, int count) {
         return TimePer(count, [&](int) {
             scene.model.AddSlide(scene.active, static_cast<int>(scene.model.SlideCount(scene.active)) + 1, 2);
             Drawn(scene.Frame());
         });
     }},
    {"first eleven recoloured, shown", 200,
     [](Scene& scene, int count) {
         const std::span<const pphost::SlideId> first(scene.slides.data(),
                                                      std::min<std::size_t>(11, scene.slides.size()));
         return TimePer(count, [&](int i) {
             scene.model.SetSchemeColor(scene.active, first, pphost::SchemeEntry::Background,
                                        i % 2 ? 0x00663300 : 0x00FFFFFF);
             Drawn(scene.Frame());
         });
     }},
    {"resize step", 100,
     [](Scene& scene, int count) {
         RECT outer{};
         GetWindowRect(scene.Frame(), &outer);
         const int width = outer.right - outer.left, height = outer.bottom - outer.top;
         return TimePer(count, [&](int i) {
             SetWindowPos(scene.Frame(), nullptr, 0, 0, width + (i % 2 ? 0 : 8), height, SWP_NOMOVE | SWP_NOZORDER);
             Drawn(scene.Frame());
         });
     }},
    {"first show", 40,
     [](Scene& scene, int count) {
         double total = 0;
         for (int i = 0; i < count; ++i) {
             scene.model.SetVisible(false);
             Drawn(scene.Frame());
             const double start = bench::Now();
             scene.model.SetVisible(true);
             Drawn(scene.Frame());
             total += bench::Now() - start;
         }
         return total * 1e6 / count;
     }},
};

const Figure kPresentationFigures[] = {
    {"next presentation made active, shown", 100,
     [](Scene& scene, int count) {
         return TimePer(count, [&](int i) {
             const auto& all = scene.model.State();
             scene.model.Activate(all[static_cast<std::size_t>(i) % all.size()].id);
             Drawn(scene.Frame());
         });
     }},
    {"one more presentation opened, shown", 50,
     [](Scene& scene, int count) {
         return TimePer(count, [&](int) {
             scene.model.AddPresentation(true);
             Drawn(scene.Frame());
         });
     }},
};

std::vector<int> Numbers(const char* text, std::vector<int> otherwise) {
    if (!text) return otherwise;
    std::vector<int> numbers;
    for (const char* at = text; *at;) {
        char* end = nullptr;
        const long n = std::strtol(at, &end, 10);
        if (end == at || n < 1) return otherwise;
        numbers.push_back(static_cast<int>(n));
        at = *end == ',' ? end + 1 : end;
    }
    return numbers;
}

// Each figure at each size against the same at the smallest, repetition by
// repetition, the sizes one after the other in every repetition.
void Measure(const Figure* figures, std::size_t figureCount, const std::vector<int>& sizes, bool bySlides,
             int repetitions) {
    // Two presentations at the least, so that there is another to switch to.
    const int base = bySlides ? 1 : 2;
    for (std::size_t f = 0; f < figureCount; ++f) {
        const Figure& figure = figures[f];
        std::vector<bench::Pairs> pairs(sizes.size());
        for (int r = 0; r < repetitions; ++r) {
            double smallest = 0;
            {
                Scene scene(11, base);
                smallest = figure.measure(scene, figure.count);
            }
            for (std::size_t s = 0; s < sizes.size(); ++s) {
                Scene scene(bySlides ? sizes[s] : 11, bySlides ? 1 : sizes[s]);
                pairs[s].Add(figure.measure(scene, figure.count), smallest);
            }
        }
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            const std::string what =
                std::string(figure.name) + ", " + std::to_string(sizes[s]) + (bySlides ? " slides" : " presentations");
            bench::PrintRatio(what.c_str(), "at that size", bySlides ? "at 11 slides" : "at 2 presentations", "us",
                              pairs[s], 1.2);
        }
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::vector<int> slides = Numbers(argc > 2 ? argv[2] : nullptr, {1000, 100000});
    const std::vector<int> presentations = Numbers(argc > 3 ? argv[3] : nullptr, {100, 3000});
    Measure(kSlideFigures, std::size(kSlideFigures), slides, true, repetitions);
    Measure(kPresentationFigures, std::size(kPresentationFigures), presentations, false, repetitions);
    return 0;
}
