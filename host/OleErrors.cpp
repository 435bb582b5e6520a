/*
 * Turns a failed HRESULT into an exception whose message is the system's own text for the code, or
 * "OLE error" and eight hex digits where the system has none.
 */
#include "OleErrors.h"

#include <cstdio>

std::string OleSysMessage(HRESULT code) {
    constexpr DWORD kBufferSize = 256;
    char buffer[kBufferSize] = {};
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                       nullptr, static_cast<DWORD>(code), 0, buffer, kBufferSize, nullptr);
    std::string text =
        length > 0 && length <= kBufferSize ? rules::TrimMessageEnd(std::string(buffer, length)) : std::string();
    if (text.empty()) {
        char fallback[32];
        // The code 0x80041234 would read "OLE error 80041234".
        std::snprintf(fallback, sizeof fallback, "OLE error %.8X", static_cast<unsigned>(code));
        text = fallback;
    }
    return text;
}

void OleCheck(HRESULT code) {
    if (FAILED(code)) throw EOleSysError(OleSysMessage(code), code);
}
