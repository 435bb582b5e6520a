// Narrow text is UTF-8 here. Both directions follow the system's rules for
// lengths: -1 means zero-terminated and counts the terminator, an output size
// of 0 asks for the size needed, and a buffer that is too small gets nothing
// and the result 0.
#include "platform/ole/OleAutomation.h"

#include <cstddef>
#include <string>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsUtf8CodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_UTF8;
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// Decodes UTF-8 into a sink that takes one UTF-16 unit at a time, so the
// same decoder counts and writes. A malformed sequence becomes one U+FFFD for
// its longest valid beginning (or for the one byte that cannot begin
// anything), as Unicode recommends.
template <typename Sink>
void DecodeUtf8(const unsigned char* text, std::size_t length, Sink&& put) {
    std::size_t i = 0;
    while (i < length) {
        const unsigned char lead = text[i];
        if (lead < 0x80) {
            put(lead);
            ++i;
            continue;
        }
        int trailing;
        char32_t value;
        unsigned char secondLow = 0x80, secondHigh = 0xBF;
        if (InRange(lead, 0xC2, 0xDF)) {
            trailing = 1;
            value = lead & 0x1F;
        } else if (InRange(lead, 0xE0, 0xEF)) {
            trailing = 2;
            value = lead & 0x0F;
            if (lead == 0xE0) secondLow = 0xA0;   // no overlong forms
            if (lead == 0xED) secondHigh = 0x9F;  // no surrogates
        } else if (InRange(lead, 0xF0, 0xF4)) {
            trailing = 3;
            value = lead & 0x07;
            if (lead == 0xF0) secondLow = 0x90;
            if (lead == 0xF4) secondHigh = 0x8F;  // nothing above U+10FFFF
        } else {
            put(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        std::size_t next = i + 1;
        bool complete = true;
        for (int k = 0; k < trailing; ++k, ++next) {
            const unsigned char low = k == 0 ? secondLow : 0x80;
            const unsigned char high = k == 0 ? secondHigh : 0xBF;
            if (next >= length || !InRange(text[next], low, high)) {
                complete = false;
                break;
            }
            value = (value << 6) | (text[next] & 0x3F);
        }
        i = next;
        if (!complete) {
            put(static_cast<char16_t>(kReplacement));
        } else if (value >= 0x10000) {
            value -= 0x10000;
            put(static_cast<char16_t>(0xD800 + (value >> 10)));
            put(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        } else {
            put(static_cast<char16_t>(value));
        }
    }
}

// Decodes straight into the caller's buffer, allocating nothing. UTF-8 never
// gives more UTF-16 units than it has bytes, so a buffer as long as the text
// takes it in one pass; a shorter one is counted for first, so that when it
// is too small it is left untouched.
int DeliverUtf8(const unsigned char* text, std::size_t length, char16_t* output, int outputSize) {
    if (outputSize > 0 && length <= static_cast<std::size_t>(outputSize)) {
        std::size_t ascii = 0;
        while (ascii < length && text[ascii] < 0x80) {
            output[ascii] = text[ascii];
            ++ascii;
        }
        char16_t* at = output + ascii;
        if (ascii < length) DecodeUtf8(text + ascii, length - ascii, [&at](char16_t unit) { *at++ = unit; });
        return static_cast<int>(at - output);
    }
    std::size_t needed = 0;
    DecodeUtf8(text, length, [&needed](char16_t) { ++needed; });
    if (needed > static_cast<std::size_t>(INT32_MAX)) return 0;
    if (outputSize == 0) return static_cast<int>(needed);
    if (needed > static_cast<std::size_t>(outputSize)) return 0;
    char16_t* at = output;
    DecodeUtf8(text, length, [&at](char16_t unit) { *at++ = unit; });
    return static_cast<int>(needed);
}

// Encodes UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string EncodeUtf8(const char16_t* text, std::size_t length, bool* replaced) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        char32_t value = text[i];
        if (value >= 0xD800 && value <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            value = 0x10000 + ((value - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (value >= 0xD800 && value <= 0xDFFF) {
            value = kReplacement;
            *replaced = true;
        }
        if (value < 0x80) {
            out.push_back(static_cast<char>(value));
        } else if (value < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (value >> 6)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else if (value < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (value >> 12)));
            out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (value >> 18)));
            out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
    }
    return out;
}

// Hands out a converted text by the system's rules for the output buffer.
template <typename Text, typename Char>
int Deliver(const Text& converted, Char* output, int outputSize) {
    if (converted.size() > static_cast<std::size_t>(INT32_MAX)) return 0;
    const int needed = static_cast<int>(converted.size());
    if (outputSize == 0) return needed;
    if (needed > outputSize) return 0;
    for (int i = 0; i < needed; ++i) output[i] = static_cast<Char>(converted[static_cast<std::size_t>(i)]);
    return needed;
}

}  // namespace

extern "C" {

int MultiByteToWideChar(UINT CodePage, DWORD, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar) {
    if (!IsUtf8CodePage(CodePage)) return 0;
    if (lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0) return 0;
    if (cchWideChar > 0 && lpWideCharStr == nullptr) return 0;
    std::size_t length;
    if (cbMultiByte == -1) {
        length = 0;
        while (lpMultiByteStr[length] != '\0') ++length;
        ++length;  // the terminator is converted and counted too
    } else {
        length = static_cast<std::size_t>(cbMultiByte);
    }
    return DeliverUtf8(reinterpret_cast<const unsigned char*>(lpMultiByteStr), length, lpWideCharStr, cchWideChar);
}

int WideCharToMultiByte(UINT CodePage, DWORD, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar) {
    if (!IsUtf8CodePage(CodePage)) return 0;
    // For UTF-8 the system refuses a default character, since every
    // character has a form; the ANSI code page takes them.
    if (CodePage == CP_UTF8 && (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr)) return 0;
    if (lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0) return 0;
    if (cbMultiByte > 0 && lpMultiByteStr == nullptr) return 0;
    std::size_t length;
    if (cchWideChar == -1) {
        length = 0;
        while (lpWideCharStr[length] != 0) ++length;
        ++length;
    } else {
        length = static_cast<std::size_t>(cchWideChar);
    }
    try {
        bool replaced = false;
        const std::string narrow = EncodeUtf8(lpWideCharStr, length, &replaced);
        if (lpUsedDefaultChar != nullptr) *lpUsedDefaultChar = replaced ? TRUE : FALSE;
        return Deliver(narrow, lpMultiByteStr, cbMultiByte);
    } catch (...) {
        // A function of the system's API: a failure is 0, as it is there (memory only).
        return 0;
    }
}

}  // extern "C"
