// Shows the built-in host's window on Windows for a picture of it, made as
// the remote makes it: slideremote-host.exe started by its ProgID and driven
// through COM, three presentations added, the last active with 40 slides in
// two layouts, recoloured by the remote's own command (scheme entries 1 and
// 2 from its colour lists), then scrolled a page and two lines down by the
// scroll bar's messages, so that slides past the first screen show. Runs
// until the window is closed or hidden, or for the seconds given, then quits
// the host. The host must be registered. A tool of the tests, never shipped:
//   builtin_host_window_shot.exe [seconds]
#include "automation/LateBoundCall.h"
#include "automation/OleErrors.h"
#include "commands/HostCommands.h"
#include "commands/RecolourCommand.h"
#include "platform/ole/ComApartment.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The colour lists' rows (ColorChoices.h).
enum Row { kRed = 0, kGreen = 1, kBlue = 2, kBlack = 3, kWhite = 4 };

// Slides from..count in steps, as the remote's field takes them: at most
// eleven numbers to a command, so one text per eleven.
void RecolourEvery(const Variant& app, int count, int step, int from, Row background, Row text) {
    std::string numbers;
    int inText = 0;
    const auto send = [&] {
        if (inText == 0) return;
        RecolourSlides(
            app, numbers, [=] { return background; }, [=] { return text; });
        numbers.clear();
        inText = 0;
    };
    for (int n = from; n <= count; n += step) {
        numbers += (inText ? ", " : "") + std::to_string(n);
        if (++inText == 11) send();
    }
    send();
}

HWND WaitForWindow(const wchar_t* className, HWND parent = nullptr) {
    for (int i = 0; i < 200; ++i) {
        HWND window = parent ? FindWindowExW(parent, nullptr, className, nullptr) : FindWindowW(className, nullptr);
        if (window && (parent || IsWindowVisible(window))) return window;
        Sleep(50);
    }
    return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int seconds = argc > 1 ? _wtoi(argv[1]) : 0;
    const ComApartment apartment;
    Variant app;
    try {
        StartHost(app);
        ShowHost(app, true);
        for (int i = 0; i < 3; ++i) {
            AddPresentation(app);
            const int count = i < 2 ? 5 : 40;
            const Variant slides = Get(Get(app, "ActivePresentation"), "Slides");
            for (int n = 1; n <= count; ++n) Call(slides, "Add", {n, n % 7 == 1 ? 1 : 2});
        }
        // Every third slide blue with white text, every fifth red with
        // white, every seventh green with black (the later ones win).
        RecolourEvery(app, 40, 3, 1, kBlue, kWhite);
        RecolourEvery(app, 40, 5, 2, kRed, kWhite);
        RecolourEvery(app, 40, 7, 4, kGreen, kBlack);
    } catch (const Exception& error) {
        std::fprintf(stderr, "builtin_host_window_shot: %s\n", error.what());
        return 1;
    }

    HWND window = WaitForWindow(L"PresentationHostWindow");
    HWND view = window ? WaitForWindow(L"PresentationSlideView", window) : nullptr;
    if (!view) {
        std::fprintf(stderr, "builtin_host_window_shot: the host's window did not show\n");
        return 1;
    }
    // A page and two lines down: the rows after the first screen in view.
    SendMessageW(view, WM_VSCROLL, SB_PAGEDOWN, 0);
    SendMessageW(view, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageW(view, WM_VSCROLL, SB_LINEDOWN, 0);
    std::printf("builtin_host_window_shot: shown\n");
    std::fflush(stdout);
    for (int waited = 0; IsWindow(window) && IsWindowVisible(window) && (seconds <= 0 || waited < seconds * 1000);
         waited += 100)
        Sleep(100);
    try {
        QuitHost(app);
    } catch (const Exception&) {
        // Gone already: nothing left to end.
    }
    return 0;
}
