#include "platform/vcl/ExecutablePath.h"

#include <QCoreApplication>

#include <filesystem>
#include <system_error>

NativePathText ExecutablePath() {
    // Qt's answer once the application object exists. Before it, or where
    // there is none (main() registers the hosts first; the console tests),
    // the kernel's link, as Qt reads it too.
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath().toStdString();
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}
