// bare_window.exe: the floor for the Windows program's start-up: a window of
// the system's own controls, the same fourteen as Form1 at the same places,
// with the same captions, styles, font and colour lists, the program's icon
// and its manifest (visual styles), shown as the program shows it; nothing
// else (no COM, no application window, no handlers, no tab order).
//
// Built as bare_com_window.exe with BARE_WINDOW_OPENS_COM, it first opens COM
// as the program must at start (CoInitialize, a single-threaded apartment),
// and closes it at the end: the second reference for the program's start-up.
#include "platform/ole/GdiOwners.h"
#include "platform/ole/WindowsApi.h"

#ifdef BARE_WINDOW_OPENS_COM
#include <objbase.h>
#endif

#include <string_view>

namespace {

constexpr wchar_t kClass[] = L"BareForm";
constexpr int kRussianCharset = 204;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HFONT FaceFont(const wchar_t* face) {
    return CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, kRussianCharset, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

bool HasFace(HFONT font, std::wstring_view face) {
    const UniqueWindowContext screen = WindowContextOf(nullptr);
    const UniqueSelection selected = SelectInto(screen.Get().context, font);
    wchar_t got[LF_FACESIZE] = {};
    GetTextFaceW(screen.Get().context, LF_FACESIZE, got);
    return face == got;
}

// The program's font: "MS Sans Serif" with Cyrillic letters, or the first of its successors that has them.
UniqueFont FormFont() {
    for (const wchar_t* face : {L"MS Sans Serif", L"Microsoft Sans Serif", L"Tahoma"}) {
        UniqueFont font(FaceFont(face));
        if (font && HasFace(font.Get(), face)) return font;
    }
    return UniqueFont(FaceFont(L"MS Sans Serif"));
}

HWND Place(HWND form, HFONT font, const wchar_t* className, DWORD style, DWORD extendedStyle, int left, int top,
           int width, int height, const wchar_t* text = L"") {
    HWND control = CreateWindowExW(extendedStyle, className, text, WS_CHILD | WS_VISIBLE | style, left, top, width,
                                   height, form, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

void ColourList(HWND form, HFONT font, int left, int top) {
    // The field 21 high, and room for eight rows of 13 when it drops down.
    HWND list = Place(form, font, L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, left, top,
                      145, 21 + 8 * 13 + 2);
    SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 15);
    SendMessageW(list, CB_SETITEMHEIGHT, 0, 13);
    for (const wchar_t* name : {L"Красный", L"Зелёный", L"Синий", L"Чёрный", L"Белый"})
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

}  // namespace

int main() {
#ifdef BARE_WINDOW_OPENS_COM
    const HRESULT apartment = CoInitialize(nullptr);
#endif
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClass;
    RegisterClassExW(&windowClass);
    HWND form = CreateWindowExW(0, kClass, L"Form1", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 192, 114, 424, 310, nullptr,
                                nullptr, instance, nullptr);
    const UniqueFont formFont = FormFont();
    const HFONT font = formFont.Get();

    constexpr DWORD label = SS_LEFT | SS_NOPREFIX;
    constexpr DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
    Place(form, font, L"STATIC", label, 0, 224, 16, 23, 13, L"Фон");
    Place(form, font, L"STATIC", label, 0, 224, 80, 30, 13, L"Текст");
    Place(form, font, L"STATIC", label, 0, 208, 152, 165, 13, L"Номера слайдов для изменения");
    Place(form, font, L"STATIC", label, 0, 208, 168, 157, 13, L" (через запятую, не больше 10)");
    Place(form, font, L"BUTTON", button, 0, 32, 32, 131, 25, L"Создать окно");
    Place(form, font, L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, 64, 72, 129, 17, L"Отобразить окно");
    Place(form, font, L"BUTTON", button, 0, 32, 112, 131, 25, L"Закрыть презентацию");
    Place(form, font, L"BUTTON", button, 0, 32, 144, 131, 25, L"Добавить презентацию");
    Place(form, font, L"BUTTON", button, 0, 320, 240, 91, 25, L"Закрыть окно");
    ColourList(form, font, 208, 40);
    ColourList(form, font, 208, 96);
    Place(form, font, L"BUTTON", button, 0, 32, 184, 129, 25, L"Добавить слайд");
    Place(form, font, L"BUTTON", button, 0, 32, 224, 129, 25, L"Изменить слайды");
    HWND edit = Place(form, font, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 208, 189, 177, 21);
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);

    ShowWindow(form, SW_SHOWNORMAL);
    UpdateWindow(form);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
#ifdef BARE_WINDOW_OPENS_COM
    if (SUCCEEDED(apartment)) CoUninitialize();
#endif
    return 0;
}
