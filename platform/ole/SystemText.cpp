// The system's English message texts for the codes the program meets, and
// the thread locale, which is English (United States) here.
#include "OleAutomation.h"

#include <cstring>
#include <string_view>

namespace {

struct MessageText {
    DWORD code;
    std::string_view text;
};

// Win32 error codes; an HRESULT of FACILITY_WIN32 reads the text of its code.
constexpr MessageText kWin32Texts[] = {
    {0, "The operation completed successfully."},
    {1, "Incorrect function."},
    {5, "Access is denied."},
    {14, "Not enough memory resources are available to complete this operation."},
    {87, "The parameter is incorrect."},
    {1722, "The RPC server is unavailable."},
    {1726, "The remote procedure call failed."},
};

constexpr MessageText kHresultTexts[] = {
    {0x80004001, "Not implemented"},
    {0x80004002, "No such interface supported"},
    {0x80004003, "Invalid pointer"},
    {0x80004005, "Unspecified error"},
    {0x8000FFFF, "Catastrophic failure"},
    {0x800401F0, "CoInitialize has not been called."},
    {0x800401F3, "Invalid class string"},
    {0x80040154, "Class not registered"},
    {0x80080005, "Server execution failed"},
    {0x80020003, "Member not found."},
    {0x80020004, "Parameter not found."},
    {0x80020005, "Type mismatch."},
    {0x80020006, "Unknown name."},
    {0x80020008, "Bad variable type."},
    {0x80020009, "Exception occurred."},
    {0x8002000A, "Out of present range."},
    {0x8002000B, "Invalid index."},
    {0x8002000E, "Invalid number of parameters."},
    {0x8002000F, "Parameter not optional."},
    {0x80010001, "Call was rejected by callee."},
    {0x80010108, "The object invoked has disconnected from its clients."},
    {0x8001010A, "The message filter indicated that the application is busy."},
};

template <std::size_t N>
const MessageText* Find(const MessageText (&table)[N], DWORD code) {
    for (const MessageText& entry : table)
        if (entry.code == code) return &entry;
    return nullptr;
}

const MessageText* TextFor(DWORD code) {
    if ((code & 0xFFFF0000u) == 0x80070000u) return Find(kWin32Texts, code & 0xFFFFu);
    if (code <= 0xFFFFu) return Find(kWin32Texts, code);
    return Find(kHresultTexts, code);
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
