#include "HostSelection.h"

#include "HostWindow.h"
#include "MemoryBackend.h"

#include <QApplication>

namespace classes {

std::unique_ptr<pphost::Backend> MakeHostBackend() {
    if (QApplication::instance()) return pphost::window::MakeWindowedBackend();
    return std::make_unique<pphost::MemoryBackend>();
}

}  // namespace classes
