#include "hosts/builtin/window/win32/HostWindow.h"

#include "hosts/builtin/window/TabsFollow.h"
#include "hosts/builtin/window/ThumbnailLayout.h"
#include "hosts/builtin/window/WindowTexts.h"
#include "hosts/builtin/window/win32/ObjectWindow.h"
#include "platform/ole/TextConversion.h"
#include "platform/vcl/win32/DisplayResolution.h"

#include <algorithm>
#include <utility>

namespace hosts::builtin::window {
namespace {

constexpr wchar_t kClassName[] = L"PresentationHostWindow";
// The window's size, and the status line's height, at 96 pixels per inch.
constexpr int kWidth = 920;
constexpr int kHeight = 620;
constexpr int kStatusHeight = 22;
constexpr int kTabsTop = 4;

HICON ProgramIcon() {
    // The icon of the executable (slideremote-host.exe carries the program's).
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    return icon ? icon : LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

}  // namespace

RECT ThumbnailRect(std::size_t i, int clientWidth, int dpi, int numberWidth) {
    const thumbnails::Box box = thumbnails::Grid(MulDiv(clientWidth, kDesignDpi, dpi), i + 1, numberWidth).At(i);
    const auto scaled = [dpi](std::int64_t designed) { return ScaleToDpi(static_cast<int>(designed), dpi); };
    return RECT{scaled(box.left), scaled(box.top), scaled(box.left + box.width), scaled(box.top + box.height)};
}

HostWindow::HostWindow(MemoryBackend& model) : model_(model) {
    RegisterObjectClass<HostWindow>(kClassName, 0, ProgramIcon());
    // Where the system places a new window; its size at its monitor's
    // resolution, within the monitor's work area.
    window_.Reset(CreateWindowExW(0, kClassName, L"Презентации", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                  CW_USEDEFAULT, kWidth, kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), this));
    const int dpi = DpiOf(window_.Get());
    tools_.emplace(dpi);
    tabs_ = std::make_unique<TabStripWindow>(
        window_.Get(), *tools_, [this](int index) { model_.Activate(tabs_->Strip().Presentation(index)); });
    view_ = std::make_unique<SlideView>(window_.Get(), *tools_);
    status_ = std::make_unique<StatusLine>(window_.Get(), *tools_);
    if (dpi != kDesignDpi) {
        int width = ScaleToDpi(kWidth, dpi), height = ScaleToDpi(kHeight, dpi);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(MonitorFromWindow(window_.Get(), MONITOR_DEFAULTTONEAREST), &monitor)) {
            width = std::min<int>(width, monitor.rcWork.right - monitor.rcWork.left);
            height = std::min<int>(height, monitor.rcWork.bottom - monitor.rcWork.top);
        }
        SetWindowPos(window_.Get(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    PlaceChildren();
    observer_ = model_.AddObserver(MemoryBackend::ChangeObserver([this](const auto& change) { Follow(change); }));
    Follow({MemoryBackend::Change::Kind::VisibilityChanged});
}

HostWindow::~HostWindow() {
    model_.RemoveObserver(observer_);
    // The children go with the frame; their objects first, which detach them.
    status_.reset();
    view_.reset();
    tabs_.reset();
    DetachAndDestroy(window_);
}

void HostWindow::PlaceChildren() {
    RECT client{};
    GetClientRect(window_.Get(), &client);
    const int status = tools_->Scaled(kStatusHeight);
    const int tabsTop = tools_->Scaled(kTabsTop);
    const int tabs = tabsShown_ ? tabs_->Height() : 0;
    const int viewTop = tabsShown_ ? tabsTop + tabs : 0;
    MoveWindow(tabs_->Handle(), 0, tabsTop, client.right, tabs, TRUE);
    MoveWindow(view_->Handle(), 0, viewTop, client.right, std::max<int>(0, client.bottom - status - viewTop), TRUE);
    MoveWindow(status_->Handle(), 0, client.bottom - status, client.right, status, TRUE);
    ShowWindow(tabs_->Handle(), tabsShown_ ? SW_SHOWNA : SW_HIDE);
}

void HostWindow::Follow(const MemoryBackend::Change& change) {
    // Any change may move the shown list in memory, so the view hears of
    // every one; it marks for drawing only what changed of the slides it shows.
    const auto active = model_.ActivePresentation();
    const MemoryBackend::PresentationState* shown = active ? model_.Find(*active) : nullptr;
    const SlideList* list = shown ? &shown->slides : nullptr;
    const bool hidden = !model_.Visible() && !IsWindowVisible(window_.Get());
    if (hidden) {
        // Nothing is drawn: only the list is kept valid.
        view_->HoldSlides(list);
        stale_ = true;
        return;
    }
    if (stale_) {
        CatchUp();
    } else {
        if (FollowInTabs(model_, change, tabs_->Strip(), Measure())) tabs_->Changed();
        FollowInView(change, shown);
        if (change.kind != MemoryBackend::Change::Kind::SlidesRecoloured) ShowActive();
    }
    const bool visible = model_.Visible() && !model_.HasQuit();
    if (visible != (IsWindowVisible(window_.Get()) != FALSE))
        ShowWindow(window_.Get(), visible ? SW_SHOWNORMAL : SW_HIDE);
}

void HostWindow::FollowInView(const MemoryBackend::Change& change, const MemoryBackend::PresentationState* shown) {
    using Kind = MemoryBackend::Change::Kind;
    const SlideList* list = shown ? &shown->slides : nullptr;
    const bool ownSlides = shown && change.presentation == shown->id;
    // Another presentation shown, or none: drawn whole.
    const bool another = change.kind == Kind::Activated || change.kind == Kind::PresentationAdded ||
                         change.kind == Kind::PresentationClosed || change.kind == Kind::Quit;
    view_->SetSlides(list);
    if (another) {
        view_->InvalidateAll();
    } else if (ownSlides && change.kind == Kind::SlideAdded) {
        view_->InvalidateFrom(change.position);
    } else if (ownSlides && change.kind == Kind::SlidesRecoloured) {
        for (const SlideId slide : change.slides)
            if (const auto position = shown->slides.PositionOf(slide)) view_->InvalidateSlide(*position);
    }
}

void HostWindow::CatchUp() {
    stale_ = false;
    const auto active = model_.ActivePresentation();
    const MemoryBackend::PresentationState* shown = active ? model_.Find(*active) : nullptr;
    view_->SetSlides(shown ? &shown->slides : nullptr);
    Rebuild();
    ShowActive();
    view_->InvalidateAll();
}

void HostWindow::Rebuild() {
    RebuildTabs(model_, tabs_->Strip(), Measure());
    tabs_->Changed();
}

void HostWindow::SetCaption(const std::string& text) {
    std::wstring wide = ToOleString(text);
    if (wide == caption_) return;
    caption_ = std::move(wide);
    SetWindowTextW(window_.Get(), caption_.c_str());
}

// The active presentation's tab current, its name in the caption and its count below.
void HostWindow::ShowActive() {
    const auto active = model_.ActivePresentation();
    const auto position = active ? model_.PresentationPosition(*active) : std::nullopt;
    const MemoryBackend::PresentationState* shown = position ? &model_.State()[*position] : nullptr;
    tabs_->SetCurrent(position ? static_cast<int>(*position) : -1);
    const bool tabsShown = !model_.State().empty();
    if (tabsShown != tabsShown_) {
        tabsShown_ = tabsShown;
        PlaceChildren();
    }
    const std::string name = shown ? shown->name : std::string();
    SetCaption(CaptionFor(name));
    status_->SetText(StatusFor(name, shown ? shown->slides.size() : 0));
}

LRESULT HostWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            if (tools_) PlaceChildren();
            return 0;
        case WM_ERASEBKGND: {
            // The status line's strip and the gap above the tabs: the children cover the rest.
            RECT client{};
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        case WM_SETFOCUS:
            if (view_) SetFocus(view_->Handle());
            return 0;
        case WM_MOUSEWHEEL: {
            // To the child under the pointer: the strip scrolls its tabs, the view its slides.
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ScreenToClient(window, &at);
            HWND under = ChildWindowFromPointEx(window, at, CWP_SKIPINVISIBLE);
            if (!under || under == window || under == status_->Handle()) under = view_ ? view_->Handle() : nullptr;
            if (under) return SendMessageW(under, message, wParam, lParam);
            return 0;
        }
        case WM_DPICHANGED: {
            // Moved to a monitor of another resolution: drawn at it, in the
            // rectangle that the system suggests.
            if (tools_) {
                tools_->SetDpi(HIWORD(wParam));
                InvalidateRect(status_->Handle(), nullptr, FALSE);
                tabs_->Remeasure();
                view_->Remeasure();
            }
            const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                         suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
            PlaceChildren();
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        }
        case WM_SHOWWINDOW:
            // Shown by the user (not through the model): brought up to date first.
            if (wParam && stale_ && tools_) CatchUp();
            break;
        case WM_CLOSE:
            // Hidden, not destroyed: the host keeps running.
            model_.SetVisible(false);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

namespace {

// The window is a member, so it is made after the MemoryBackend part and destroyed before it: its
// constructor and destructor both call the model.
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

}  // namespace hosts::builtin::window
