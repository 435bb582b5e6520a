// How the texts of failures end: what a system or a host leaves at the end is
// trimmed, and a description is closed by a full stop.
#pragma once

#include <string>

namespace rules {

// Removes trailing control characters, blanks (codes 0 to 32) and full stops.
inline std::string TrimMessageEnd(std::string text) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) <= 32 || text.back() == '.')) text.pop_back();
    return text;
}

// Appends a full stop unless the text already ends in one.
inline std::string WithFullStop(std::string text) {
    if (text.empty() || text.back() != '.') text.push_back('.');
    return text;
}

}  // namespace rules
