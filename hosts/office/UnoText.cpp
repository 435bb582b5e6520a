/*
 * Converts strings between UTF-8 and UTF-16, and turns local paths into percent-escaped file URLs,
 * with no state kept between calls.
 */
#include "hosts/office/UnoText.h"

#include <cctype>

namespace hosts::office {

rtl::OUString ToOUString(const std::string& text) {
    return rtl::OStringToOUString(rtl::OString(text.c_str(), static_cast<sal_Int32>(text.size())),
                                  RTL_TEXTENCODING_UTF8);
}

std::string ToUtf8(const rtl::OUString& text) {
    return rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr();
}

std::string FileUrl(const std::filesystem::path& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string url = "file://";
    // Goes byte by byte; unsigned, since a negative value would be invalid for isalnum and as an
    // index into kHex.
    for (unsigned char c : std::filesystem::absolute(path).lexically_normal().string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            // High four bits first: a space, 0x20, becomes %20.
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

}  // namespace hosts::office
