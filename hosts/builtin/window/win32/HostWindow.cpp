#include "hosts/builtin/window/win32/HostWindow.h"

#include "hosts/builtin/window/ThumbnailLayout.h"
#include "platform/vcl/win32/DisplayResolution.h"

#include <algorithm>
#include <string>

namespace pphost::window {
namespace {

constexpr wchar_t kClassName[] = L"PresentationHostWindow";
// The window's size, at 96 pixels per inch.
constexpr int kWidth = 920;
constexpr int kHeight = 620;

COLORREF FromBgr(std::int32_t bgr) {
    // 0x00BBGGRR is GDI's own order.
    return static_cast<COLORREF>(bgr) & 0x00FFFFFF;
}

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
    return text;
}

HFONT MakeFont(int height, bool bold) {
    // Not smoothed: every pixel of a letter is the letter's colour.
    return CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS,
                       L"Tahoma");
}

void RegisterWindowClass() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = DefWindowProcW;  // replaced once the window's object is known
        windowClass.hInstance = GetModuleHandleW(nullptr);
        // The icon of the executable (slideremote-host.exe carries the program's).
        windowClass.hIcon = LoadIconW(windowClass.hInstance, L"MAINICON");
        if (!windowClass.hIcon) windowClass.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

}  // namespace

RECT ThumbnailRect(int i, int clientWidth, int dpi) {
    // The layout in an area as wide as the client area is at 96, scaled to dpi.
    const thumbnails::Box box =
        thumbnails::Grid(MulDiv(clientWidth, 96, dpi), static_cast<std::size_t>(i) + 1).At(static_cast<std::size_t>(i));
    const auto scaled = [dpi](std::int64_t designed) { return ScaleToDpi(static_cast<int>(designed), dpi); };
    return RECT{scaled(box.left), scaled(box.top), scaled(box.left + box.width), scaled(box.top + box.height)};
}

HostWindow::HostWindow(MemoryBackend& model) : model_(model) {
    RegisterWindowClass();
    // Where the system places a new window; its size at its monitor's
    // resolution, within the monitor's work area.
    window_ = CreateWindowExW(0, kClassName, L"Презентации", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, kWidth,
                              kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HostWindow::WindowProcedure));
    dpi_ = DpiOf(window_);
    if (dpi_ != kDesignDpi) {
        int width = ScaleToDpi(kWidth, dpi_), height = ScaleToDpi(kHeight, dpi_);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) {
            width = std::min<int>(width, monitor.rcWork.right - monitor.rcWork.left);
            height = std::min<int>(height, monitor.rcWork.bottom - monitor.rcWork.top);
        }
        SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    observer_ = model_.AddObserver([this] { Refresh(); });
    Refresh();
}

HostWindow::~HostWindow() {
    model_.RemoveObserver(observer_);
    if (window_ && IsWindow(window_)) {
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
        DestroyWindow(window_);
    }
}

void HostWindow::Refresh() {
    std::wstring title = L"Презентации";
    const auto active = model_.ActivePresentation();
    for (const auto& presentation : model_.State()) {
        if (active == presentation.id) title = Wide(presentation.name) + L" — Презентации";
    }
    SetWindowTextW(window_, title.c_str());
    InvalidateRect(window_, nullptr, TRUE);
    const bool visible = model_.Visible() && !model_.HasQuit();
    if (visible != (IsWindowVisible(window_) != FALSE)) ShowWindow(window_, visible ? SW_SHOWNORMAL : SW_HIDE);
    if (visible) UpdateWindow(window_);
}

LRESULT CALLBACK HostWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC context = BeginPaint(window, &paint);
            RECT client{};
            GetClientRect(window, &client);
            self->Paint(context, client);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT fills everything
        case WM_DPICHANGED: {
            // Moved to a monitor of another resolution: drawn at it, in the
            // rectangle that the system suggests.
            self->dpi_ = HIWORD(wParam);
            const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                         suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        }
        case WM_CLOSE:
            // Hidden, not destroyed: the host keeps running.
            self->model_.SetVisible(false);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void HostWindow::Paint(HDC context, const RECT& client) {
    HBRUSH background = CreateSolidBrush(RGB(0xE6, 0xE6, 0xE6));
    FillRect(context, &client, background);
    DeleteObject(background);
    SetBkMode(context, TRANSPARENT);

    const MemoryBackend::PresentationState* shown = nullptr;
    const auto active = model_.ActivePresentation();
    for (const auto& presentation : model_.State()) {
        if (active == presentation.id) shown = &presentation;
    }
    // Every number of the drawing holds at 96 pixels per inch.
    const auto scaled = [this](int designed) { return ScaleToDpi(designed, dpi_); };
    HFONT numberFont = MakeFont(scaled(13), false);
    HFONT titleFont = MakeFont(scaled(20), true);
    HFONT textFont = MakeFont(scaled(13), false);
    HGDIOBJ previousFont = SelectObject(context, numberFont);
    if (!shown) {
        SetTextColor(context, RGB(0x70, 0x70, 0x70));
        RECT area = client;
        DrawTextW(context, L"Нет открытых презентаций", -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        const int width = client.right - client.left;
        shown->slides.ForEach(0, shown->slides.size(), [&](std::size_t i, const SlideState& slide) {
            RECT thumb = ThumbnailRect(static_cast<int>(i), width, dpi_);

            RECT shadow = thumb;
            OffsetRect(&shadow, scaled(3), scaled(3));
            HBRUSH shadowBrush = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
            FillRect(context, &shadow, shadowBrush);
            DeleteObject(shadowBrush);
            HBRUSH fill = CreateSolidBrush(FromBgr(slide.colors[0]));
            FillRect(context, &thumb, fill);
            DeleteObject(fill);
            HBRUSH border = CreateSolidBrush(RGB(0xA0, 0xA0, 0xA0));
            FrameRect(context, &thumb, border);
            DeleteObject(border);

            SelectObject(context, numberFont);
            SetTextColor(context, RGB(0x40, 0x40, 0x40));
            RECT number{thumb.left - scaled(thumbnails::kNumberWidth), thumb.top,
                        thumb.left - scaled(thumbnails::kNumberGap), thumb.top + scaled(20)};
            const std::wstring digits = std::to_wstring(i + 1);
            DrawTextW(context, digits.c_str(), -1, &number, DT_RIGHT | DT_TOP | DT_SINGLELINE);

            RECT inner{thumb.left + scaled(thumbnails::kInsetX), thumb.top + scaled(thumbnails::kInsetY),
                       thumb.right - scaled(thumbnails::kInsetX), thumb.bottom - scaled(thumbnails::kInsetY)};
            const std::wstring title = L"Слайд " + digits;
            SelectObject(context, titleFont);
            SetTextColor(context, FromBgr(slide.colors[3]));
            RECT titleArea = inner;
            DrawTextW(context, title.c_str(), -1, &titleArea, DT_LEFT | DT_TOP | DT_SINGLELINE);
            // An accent rule under the title, then the body in the text colour.
            RECT rule{inner.left, inner.top + scaled(thumbnails::kRuleTop), inner.right,
                      inner.top + scaled(thumbnails::kRuleTop + thumbnails::kRuleHeight)};
            HBRUSH accent = CreateSolidBrush(FromBgr(slide.colors[5]));
            FillRect(context, &rule, accent);
            DeleteObject(accent);
            SelectObject(context, textFont);
            SetTextColor(context, FromBgr(slide.colors[1]));
            RECT body{inner.left, inner.top + scaled(thumbnails::kBodyTop), inner.right, inner.bottom};
            DrawTextW(context, L"•  Текст слайда", -1, &body, DT_LEFT | DT_TOP | DT_SINGLELINE);
            if (slide.layout == 2) {
                body.top += scaled(thumbnails::kLineHeight);
                DrawTextW(context, L"•  Второй пункт", -1, &body, DT_LEFT | DT_TOP | DT_SINGLELINE);
            }
        });
    }
    SelectObject(context, previousFont);
    DeleteObject(numberFont);
    DeleteObject(titleFont);
    DeleteObject(textFont);
}

namespace {

class WindowedBackend final : public MemoryBackend {
public:
    WindowedBackend() : window_(std::make_unique<HostWindow>(*this)) {}

private:
    std::unique_ptr<HostWindow> window_;
};

}  // namespace

std::unique_ptr<MemoryBackend> MakeWindowedModel() {
    return std::make_unique<WindowedBackend>();
}

}  // namespace pphost::window
