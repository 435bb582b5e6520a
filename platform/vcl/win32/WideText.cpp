/*
 * Converts text between UTF-8 and UTF-16 and reads a window's text, each by asking for the length,
 * filling a buffer and cutting it to the count written; failure gives an empty string, as empty
 * input does.
 */
#include "platform/vcl/win32/WideText.h"

#include <climits>

std::wstring ToWide(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const int inLength = static_cast<int>(utf8.size());
    // The explicit length means the view needs no terminator and none is counted.
    const int outLength = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), inLength, nullptr, 0);
    if (outLength <= 0) return {};
    std::wstring out(static_cast<std::size_t>(outLength), L'\0');
    const int written = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), inLength, out.data(), outLength);
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}

std::string ToUtf8(std::wstring_view utf16) {
    if (utf16.empty() || utf16.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const int inLength = static_cast<int>(utf16.size());
    // For CP_UTF8 the last two arguments must be null, or the call fails.
    const int outLength = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), inLength, nullptr, 0, nullptr, nullptr);
    if (outLength <= 0) return {};
    std::string out(static_cast<std::size_t>(outLength), '\0');
    const int written =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), inLength, out.data(), outLength, nullptr, nullptr);
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}

std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    // One extra slot for the terminator: "Form1" needs 6.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    // Drops the terminator, and any excess where the reported length was an overestimate.
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}
