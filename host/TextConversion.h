// The program's narrow text (the system's ANSI code page) to and from the
// UTF-16 that crosses to the host.
#pragma once

#include "OleAutomation.h"

#include <string>
#include <string_view>

using OleString = std::basic_string<OLECHAR>;

OleString ToOleString(std::string_view text);
// length is in UTF-16 units; a null text gives "".
std::string ToNarrow(const OLECHAR* text, std::size_t length);
// A BSTR's whole length, embedded zeros included.
std::string BstrToNarrow(BSTR text);
