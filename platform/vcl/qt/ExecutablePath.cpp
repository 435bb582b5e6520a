#include "platform/vcl/ExecutablePath.h"

#include <unistd.h>
#include <string>

// As the kernel reports it, with no length limit.
NativePathText ExecutablePath() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);  // may have been cut: try again with more room
    }
}
