// One line of text for whoever started the server: a windowed program has no
// console of its own, so it writes to the output it was given (a pipe, a
// file) or else to its parent's console, and to nowhere when there is none.
#pragma once

#include <string>

namespace hosts::builtin::server {

void PrintLine(const std::wstring& text) noexcept;

}  // namespace hosts::builtin::server
