// Helpers shared by the layer's own source files; not for the program.
#pragma once

#include "platform/ole/OleAutomation.h"

namespace platform::ole::detail {

// A new BSTR with the same length and text as source; null for a null source
// or when memory runs out (check the source to tell the two apart).
BSTR DuplicateBstr(BSTR source) noexcept;

// Whether vt (without VT_BYREF and VT_ARRAY) is a type that a VARIANT can hold.
bool IsVariantBaseType(VARTYPE vt) noexcept;

// The size of one value of type vt in an array (or a VARIANT's payload); 0
// for a type the layer keeps in no array.
ULONG ElementSize(VARTYPE vt) noexcept;

}  // namespace platform::ole::detail
