// What the built-in host's window costs on Windows as its presentation
// grows, in this process, against the same work at 11 slides and one
// presentation measured in the same repetition, the sizes interleaved: a
// repaint of the whole slide view and of a 10 x 10 area, a slide added and
// the first eleven slides recoloured with the window's answer drawn, a resize
// step, the window's first show; and with 100 and 3,000 presentations open
// against two, switching to the next one and opening one more. Last, at 11
// slides, a resize step and the first show against the same on a bare
// window of the same size that does nothing of its own (the system's share:
// under Wine its window management with the X server), and our share of a
// resize step (the children moved and drawn, the frame left alone) against
// the bare window's whole step.
//
//   wine_window_bench.exe [repetitions=5] [slides=1000,100000] [presentations=100,3000] [bare]
//
// With "bare" only the figures against the bare window are measured.
#include "bench/windows/Figures.h"
#include "hosts/builtin/window/HostWindow.h"
#include "platform/ole/WindowsOwners.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using hosts::builtin::MemoryBackend;
using hosts::builtin::window::HostWindow;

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
    hosts::PresentationId active = 0;
    std::vector<hosts::SlideId> slides;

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

// The window 8 pixels wider and back, each step drawn.
double ResizeSteps(HWND frame, int count) {
    RECT outer{};
    GetWindowRect(frame, &outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    return TimePer(count, [&](int i) {
        SetWindowPos(frame, nullptr, 0, 0, width + (i % 2 ? 0 : 8), height, SWP_NOMOVE | SWP_NOZORDER);
        Drawn(frame);
    });
}

// Shown from hidden and drawn, by show(true); hidden again untimed.
double Shows(HWND frame, const std::function<void(bool)>& show, int count) {
    double total = 0;
    for (int i = 0; i < count; ++i) {
        show(false);
        Drawn(frame);
        const double start = bench::Now();
        show(true);
        Drawn(frame);
        total += bench::Now() - start;
    }
    return total * 1e6 / count;
}

// Each child of the frame moved 8 pixels wider and back, the frame drawn.
double ChildMoves(HWND frame, int count) {
    std::vector<std::pair<HWND, RECT>> children;
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&place), 2);
        children.emplace_back(child, place);
    }
    return TimePer(count, [&](int i) {
        for (const auto& [child, place] : children)
            MoveWindow(child, place.left, place.top, place.right - place.left + (i % 2 ? 0 : 8),
                       place.bottom - place.top, TRUE);
        Drawn(frame);
    });
}

// A top-level window of the system's that does nothing of its own, of the
// host window's size and place, shown; with children, bare ones too where
// the host window's are.
constexpr wchar_t kBareClass[] = L"BareBenchWindow";
UniqueWindow BareWindowLike(HWND frame, bool withChildren) {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        windowClass.lpszClassName = kBareClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
    RECT outer{};
    GetWindowRect(frame, &outer);
    UniqueWindow bare(CreateWindowExW(0, kBareClass, L"Bare", WS_OVERLAPPEDWINDOW, outer.left, outer.top,
                                      outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr));
    for (HWND child = withChildren ? GetWindow(frame, GW_CHILD) : nullptr; child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&place), 2);
        // Destroyed with the bare window; with the system's scroll bar
        // where ours has one, at the same range and place.
        const DWORD bar = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE)) & WS_VSCROLL;
        HWND copy = CreateWindowExW(0, kBareClass, L"", WS_CHILD | WS_VISIBLE | bar, place.left, place.top,
                                    place.right - place.left, place.bottom - place.top, bare.Get(), nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        if (bar) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_ALL;
            GetScrollInfo(child, SB_VERT, &info);
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
            SetScrollInfo(copy, SB_VERT, &info, TRUE);
        }
    }
    ShowWindow(bare.Get(), SW_SHOWNORMAL);
    Drawn(bare.Get());
    return bare;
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
         const std::span<const hosts::SlideId> first(scene.slides.data(),
                                                     std::min<std::size_t>(11, scene.slides.size()));
         return TimePer(count, [&](int i) {
             scene.model.SetSchemeColor(scene.active, first, hosts::SchemeEntry::Background,
                                        i % 2 ? 0x00663300 : 0x00FFFFFF);
             Drawn(scene.Frame());
         });
     }},
    {"resize step", 100, [](Scene& scene, int count) { return ResizeSteps(scene.Frame(), count); }},
    {"first show", 40,
     [](Scene& scene, int count) {
         return Shows(
             scene.Frame(), [&](bool shown) { scene.model.SetVisible(shown); }, count);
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

// Ours against the bare window's, repetition by repetition, at 11 slides;
// each side's scene made anew in every repetition, the bare window's hidden
// while ours is timed and ours while the bare one is.
void AgainstBareWindow(int repetitions) {
    struct Versus {
        const char* name;
        std::function<double(Scene&)> ours;
        std::function<double(HWND bare)> bare;
        bool bareChildren = false;  // the bare window with children where ours has them
    };
    const Versus kVersus[] = {
        {"resize step", [](Scene& scene) { return ResizeSteps(scene.Frame(), 100); },
         [](HWND bare) { return ResizeSteps(bare, 100); }},
        {"first show",
         [](Scene& scene) {
             return Shows(
                 scene.Frame(), [&](bool shown) { scene.model.SetVisible(shown); }, 40);
         },
         [](HWND bare) {
             return Shows(
                 bare, [&](bool shown) { ShowWindow(bare, shown ? SW_SHOWNORMAL : SW_HIDE); }, 40);
         }},
        // Our share of a resize step: the three children moved as the
        // frame's WM_SIZE moves them, 8 pixels wider and back, and drawn;
        // the frame itself left alone. Against the bare window's whole
        // step, and against the same moves of three bare children.
        {"resize step, the frame's move left out", [](Scene& scene) { return ChildMoves(scene.Frame(), 100); },
         [](HWND bare) { return ResizeSteps(bare, 100); }},
        {"resize step, the frame's move left out, against bare children",
         [](Scene& scene) { return ChildMoves(scene.Frame(), 100); }, [](HWND bare) { return ChildMoves(bare, 100); },
         true},
    };
    for (const Versus& versus : kVersus) {
        bench::Pairs pairs;
        for (int r = 0; r < repetitions; ++r) {
            double ours = 0;
            {
                Scene scene(11, 1);
                ours = versus.ours(scene);
                const UniqueWindow bare = BareWindowLike(scene.Frame(), versus.bareChildren);
                scene.model.SetVisible(false);
                Drawn(scene.Frame());
                pairs.Add(ours, versus.bare(bare.Get()));
            }
        }
        const std::string what = std::string(versus.name) + ", 11 slides";
        bench::PrintRatio(what.c_str(), "host window", "bare window", "us", pairs, 0);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::vector<int> slides = Numbers(argc > 2 ? argv[2] : nullptr, {1000, 100000});
    const std::vector<int> presentations = Numbers(argc > 3 ? argv[3] : nullptr, {100, 3000});
    const bool bareOnly = argc > 4 && std::string(argv[4]) == "bare";
    if (!bareOnly) Measure(kSlideFigures, std::size(kSlideFigures), slides, true, repetitions);
    if (!bareOnly) Measure(kPresentationFigures, std::size(kPresentationFigures), presentations, false, repetitions);
    AgainstBareWindow(repetitions);
    return 0;
}
