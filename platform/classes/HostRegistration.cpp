// Registers the presentation host in the OLE layer's class registry when the
// program starts, as installing the host registers it in the system registry:
// the program's own code only ever asks for "PowerPoint.Application".
#include "Application.h"
#include "HostSelection.h"
#include "OleLayer.h"

namespace classes {
namespace {

// {E6F7F56F-9347-48B4-AC86-B0CD26360A81}: our own class, not the real host's.
constexpr CLSID kHostClsid = {0xE6F7F56F, 0x9347, 0x48B4, {0xAC, 0x86, 0xB0, 0xCD, 0x26, 0x36, 0x0A, 0x81}};

[[maybe_unused]] const bool registered = [] {
    ole::RegisterClass({u"PowerPoint.Application", kHostClsid, CLSCTX_LOCAL_SERVER, [](REFIID riid, void** ppv) {
                            return pphost::CreateApplication(&MakeHostBackend, riid, ppv);
                        }});
    return true;
}();

}  // namespace
}  // namespace classes
