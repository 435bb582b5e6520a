// Whether the system under the tests is Wine. Where Wine departs from the
// system's documented behaviour, the tests say so and expect what Wine does.
#pragma once

#include "platform/ole/OleAutomation.h"

namespace testsupport {

inline bool UnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

}  // namespace testsupport
