// Makes sure the built-in presentation host serves "PowerPoint.Application":
// tests that register classes of their own under that ProgID replace it.
#pragma once

#include "Application.h"
#include "HostSelection.h"
#include "OleLayer.h"

inline void RegisterBuiltInHost() {
    // {5B0E3C71-1F0A-4C39-9E3B-2D7C0A1E6B42}: the tests' registration of the built-in host.
    constexpr CLSID kClsid = {0x5B0E3C71, 0x1F0A, 0x4C39, {0x9E, 0x3B, 0x2D, 0x7C, 0x0A, 0x1E, 0x6B, 0x42}};
    ole::RegisterClass({u"PowerPoint.Application", kClsid, CLSCTX_LOCAL_SERVER, [](REFIID riid, void** ppv) {
                            return pphost::CreateApplication(&classes::MakeHostBackend, riid, ppv);
                        }});
}
