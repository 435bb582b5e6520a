// The system's English message texts for the codes the program meets, and
// the thread locale, which is English (United States) here.
#include "platform/ole/OleAutomation.h"

#include <cstring>
#include <string_view>

namespace {

struct MessageText {
    DWORD code;
    std::string_view text;
};

// The system's texts, by code, from system-messages.tsv. A Win32 error code
// stands there as its FACILITY_WIN32 result (0x8007xxxx), or as itself where
// it is a success code's too (S_OK and S_FALSE).
constexpr MessageText kTexts[] = {
#include "SystemMessages.inc"
};

const MessageText* Find(DWORD code) {
    for (const MessageText& entry : kTexts)
        if (entry.code == code) return &entry;
    return nullptr;
}

// A FACILITY_WIN32 result reads the text of its Win32 code, and a Win32 code
// that of its result.
const MessageText* TextFor(DWORD code) {
    if ((code & 0xFFFF0000u) == 0x80070000u || code <= 0xFFFFu) {
        const DWORD win32 = code & 0xFFFFu;
        if (const MessageText* text = Find(0x80070000u | win32)) return text;
        return Find(win32);
    }
    return Find(code);
}

constexpr WORD kLangNeutral = 0x00;
constexpr WORD kLangEnglish = 0x09;

}  // namespace

extern "C" {

LCID GetThreadLocale() {
    return 0x0409;
}

DWORD FormatMessageA(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD dwLanguageId, LPSTR lpBuffer, DWORD nSize,
                     va_list*) {
    if ((dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) == 0) return 0;
    if ((dwFlags & (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING)) != 0) return 0;
    const WORD primaryLanguage = static_cast<WORD>(dwLanguageId & 0x3FF);
    if (primaryLanguage != kLangNeutral && primaryLanguage != kLangEnglish) return 0;
    if (lpBuffer == nullptr || nSize == 0) return 0;
    lpBuffer[0] = '\0';

    const MessageText* message = TextFor(dwMessageId);
    if (message == nullptr) return 0;
    // The system's texts end in a line break.
    const std::size_t length = message->text.size() + 2;
    if (length + 1 > nSize) return 0;
    std::memcpy(lpBuffer, message->text.data(), message->text.size());
    lpBuffer[length - 2] = '\r';
    lpBuffer[length - 1] = '\n';
    lpBuffer[length] = '\0';
    return static_cast<DWORD>(length);
}

}  // extern "C"
