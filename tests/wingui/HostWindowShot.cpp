// Shows the built-in host's window on Windows for a picture of it, its model
// driven as the remote drives it: three presentations open, the last active
// with 40 slides in several layouts and colours, scrolled a page down so that
// slides past the first screen show. Runs until its window is closed, or for
// the seconds given. A tool of the tests, never shipped:
//   builtin_host_window_shot.exe [seconds]
#include "hosts/builtin/window/HostWindow.h"

#include <array>
#include <cstdlib>

namespace {

using pphost::SchemeEntry;

void Recolour(pphost::MemoryBackend& model, pphost::PresentationId presentation,
              std::span<const pphost::SlideId> slides, std::int32_t background, std::int32_t text, std::int32_t title) {
    model.SetSchemeColor(presentation, slides, SchemeEntry::Background, background);
    model.SetSchemeColor(presentation, slides, SchemeEntry::Foreground, text);
    model.SetSchemeColor(presentation, slides, SchemeEntry::Title, title);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    const int seconds = commandLine && *commandLine ? _wtoi(commandLine) : 0;
    const auto model = pphost::window::MakeWindowedModel();
    for (int i = 0; i < 2; ++i) {
        const auto presentation = model->AddPresentation(true);
        for (int n = 1; n <= 5; ++n) model->AddSlide(presentation, n, n == 1 ? 1 : 2);
    }
    const auto presentation = model->AddPresentation(true);
    std::vector<pphost::SlideId> slides;
    for (int n = 1; n <= 40; ++n) slides.push_back(model->AddSlide(presentation, n, n % 7 == 1 ? 1 : 2));
    // Every third slide deep blue with white text and amber titles; every
    // fifth cream with a dark red title; every seventh green.
    const auto every = [&](std::size_t step, std::size_t from) {
        std::vector<pphost::SlideId> chosen;
        for (std::size_t i = from; i < slides.size(); i += step) chosen.push_back(slides[i]);
        return chosen;
    };
    Recolour(*model, presentation, every(3, 0), 0x00663300, 0x00FFFFFF, 0x0000CCFF);
    Recolour(*model, presentation, every(5, 1), 0x00CCF0FF, 0x00000000, 0x00000099);
    Recolour(*model, presentation, every(7, 3), 0x00336633, 0x00E0FFE0, 0x00FFFFFF);
    model->SetVisible(true);

    HWND window = FindWindowW(L"PresentationHostWindow", nullptr);
    HWND view = FindWindowExW(window, nullptr, L"PresentationSlideView", nullptr);
    // A page and a half down: the rows after the first screen in view.
    SendMessageW(view, WM_VSCROLL, SB_PAGEDOWN, 0);
    SendMessageW(view, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageW(view, WM_VSCROLL, SB_LINEDOWN, 0);
    if (seconds > 0) SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, nullptr);
    MSG message;
    while (IsWindowVisible(window) && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == nullptr) break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
