// The text of the error box: how a failure's message ends in it, and how much
// of a long one it shows. The application object's box on either system, and
// the default dispatch's line on stderr, follow it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::vcl {

// The text of an error box: a full stop is appended when the last character
// comes after "." in byte order (letters, digits, "/", ":", "?", every byte
// above 7F); a message ending in "." or below it ("!", ")", a blank), or an
// empty one, keeps its end.
inline std::string ErrorBoxText(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > 0x2E) message.push_back('.');
    return message;
}

// What the error box shows of a text, so that the box never grows beyond the
// screen: a text of more than kShownLength characters keeps its first and
// its last kShownLength / 2 around "…" (a long quoted entry is so cut in its
// middle), and a stretch of more than kShownLineLength characters with no
// blank or line break in it is broken into lines of that many. Characters
// are UTF-8 code points, never cut apart. The failure itself keeps its whole
// message; this is only what is shown of it.
inline constexpr std::size_t kShownLength = 300;
inline constexpr std::size_t kShownLineLength = 60;

inline std::string ShownText(std::string_view text) {
    std::string shortened;
    const auto startsCharacter = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; };
    std::size_t characters = 0;
    for (const char byte : text) characters += startsCharacter(byte);
    if (characters > kShownLength) {
        // The byte offsets of the kept head's end and of the kept tail's beginning.
        std::size_t headEnd = 0;
        for (std::size_t seen = 0; headEnd < text.size(); ++headEnd) {
            if (startsCharacter(text[headEnd]) && seen++ == kShownLength / 2) break;
        }
        std::size_t tailBegin = text.size();
        for (std::size_t seen = 0; seen < kShownLength / 2 && tailBegin > 0;) {
            --tailBegin;
            seen += startsCharacter(text[tailBegin]);
        }
        shortened.reserve(kShownLength * 4 + 3);
        shortened.append(text.substr(0, headEnd)).append("\u2026").append(text.substr(tailBegin));
        text = shortened;
    }
    std::string shown;
    shown.reserve(text.size() + text.size() / kShownLineLength + 1);
    std::size_t run = 0;
    for (const char byte : text) {
        if (startsCharacter(byte)) {
            if (byte == ' ' || byte == '\n') {
                run = 0;
            } else if (run++ == kShownLineLength) {
                shown.push_back('\n');
                run = 1;
            }
        }
        shown.push_back(byte);
    }
    return shown;
}

}  // namespace platform::vcl
