// The integers one argument holds: a number, or an array of numbers, texts,
// Booleans or VARIANTs, each converted as a server's Invoke converts it.
#pragma once

#include "platform/ole/OleAutomation.h"

#include <cstdint>
#include <vector>

namespace hosts::builtin {

// The integers a value holds, each converted to VT_I4 by VariantChangeType's
// rules: none when it is missing, the one value, or every element of a
// SAFEARRAY of numbers, texts, Booleans or VARIANTs (whose left-out entries
// are passed over), in storage order. A value or an element that does not
// convert throws HostError(DISP_E_TYPEMISMATCH), one out of range
// HostError(DISP_E_OVERFLOW), without a description.
std::vector<std::int32_t> IntegersOf(const VARIANT& value);

}  // namespace hosts::builtin
