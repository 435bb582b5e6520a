// Names for the rows of a parameterised test, made from a row's text, so that
// each row runs, fails and is picked by --gtest_filter on its own:
//
//   INSTANTIATE_TEST_SUITE_P(EachForm, ParseIntegerForm, testing::ValuesIn(kCases),
//                            [](const auto& info) { return testhost::CaseName(info.param.piece); });
//
// Letters and digits stand for themselves; every other character becomes "_"
// and a word ("_blank", "_minus") or its byte in hexadecimal ("_xC2"), so two
// different texts never get the same name. The empty text is "empty".
//
// A row that has a description of its own is named by DescriptionName: its
// words run together, each capitalised ("unknown name" is "UnknownName").
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace testhost {

inline std::string CaseName(std::string_view text) {
    if (text.empty()) return "empty";
    static constexpr const char* kDigits = "0123456789ABCDEF";
    std::string name;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && std::isalnum(byte)) {
            name += c;
            continue;
        }
        switch (c) {
            case ' ':
                name += "_blank";
                break;
            case ',':
                name += "_comma";
                break;
            case '-':
                name += "_minus";
                break;
            case '+':
                name += "_plus";
                break;
            case '$':
                name += "_dollar";
                break;
            case '.':
                name += "_dot";
                break;
            case ';':
                name += "_semicolon";
                break;
            case '\t':
                name += "_tab";
                break;
            case '\n':
                name += "_newline";
                break;
            default:
                name += "_x";
                name += kDigits[byte >> 4];
                name += kDigits[byte & 0xF];
        }
    }
    return name;
}

inline std::string DescriptionName(std::string_view description) {
    std::string name;
    bool wordStart = true;
    for (const char c : description) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x80 && std::isalnum(byte)) || c == '_') {
            name += wordStart ? static_cast<char>(std::toupper(byte)) : c;
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return name;
}

}  // namespace testhost
