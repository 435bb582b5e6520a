/*
 * Gives the text a test should expect for a result code: looked up in the system's message table
 * on Windows, and the caller's own English text handed straight back elsewhere.
 */
#include "tests/support/SystemText.h"

#include <cstdio>

#ifdef _WIN32

std::string SystemText(HRESULT code, const std::string&) {
    char buffer[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        static_cast<DWORD>(code), 0, buffer, sizeof buffer, nullptr);
    std::string text(buffer, length);
    // Drops the whole closing run, so "Not found.\r\n" becomes "Not found".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    if (!text.empty()) return text;
    char hex[32];
    std::snprintf(hex, sizeof hex, "OLE error %08X", static_cast<unsigned>(code));
    return hex;
}

#else

std::string SystemText(HRESULT, const std::string& windowsEnglish) {
    return windowsEnglish;
}

#endif
