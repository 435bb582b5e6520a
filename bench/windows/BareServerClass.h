// Who the benchmark's bare server is to COM: a class of its own, registered
// by bench/windows-run.sh in the benchmark's prefix only.
#pragma once

#include "platform/ole/OleAutomation.h"

namespace bench {

// {C279DB08-C996-499C-B960-2CE985895F4A}
inline constexpr CLSID kBareServerClsid = {
    0xC279DB08, 0xC996, 0x499C, {0xB9, 0x60, 0x2C, 0xE9, 0x85, 0x89, 0x5F, 0x4A}};

// The one member that both servers answer alike: a get without arguments
// whose result is a VT_BOOL.
inline constexpr wchar_t kMemberName[] = L"Visible";

}  // namespace bench
