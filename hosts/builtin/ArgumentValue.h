// One argument's value as a server's Invoke reads it: through any references
// to it, left out or given, converted by VariantChangeType's rules.
#pragma once

#include "automation/Variant.h"
#include "platform/ole/OleAutomation.h"

#include <cstdint>
#include <optional>

namespace hosts::builtin {

// Resolves VT_BYREF|VT_VARIANT chains, so a member sees the value itself.
const VARIANT& Dereferenced(const VARIANT& value);
// VT_EMPTY, VT_ERROR DISP_E_PARAMNOTFOUND: an argument left out.
bool IsMissing(const VARIANT& value);
// The value as type vt by VariantChangeType's rules, as a server's Invoke
// converts its arguments: S_OK, DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW.
HRESULT ConvertedTo(const VARIANT& value, VARTYPE vt, Variant& converted);
// The value as a VT_I4 by VariantChangeType's rules, if it converts.
std::optional<std::int32_t> IntegerOf(const VARIANT& value);

}  // namespace hosts::builtin
