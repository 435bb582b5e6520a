// Who the built-in host is to COM: its class, the ProgID it answers, the
// name it gives itself in the registry.
#pragma once

#include "OleAutomation.h"

namespace hostserver {

// {0B6F61D6-46CA-47B6-B77A-702788C5B805}: our own class, never the real host's.
inline constexpr CLSID kHostClsid = {0x0B6F61D6, 0x46CA, 0x47B6, {0xB7, 0x7A, 0x70, 0x27, 0x88, 0xC5, 0xB8, 0x05}};
inline constexpr wchar_t kHostClsidText[] = L"{0B6F61D6-46CA-47B6-B77A-702788C5B805}";

inline constexpr wchar_t kProgId[] = L"PowerPoint.Application";
inline constexpr wchar_t kHostDescription[] = L"Slideremote built-in presentation host";

}  // namespace hostserver
