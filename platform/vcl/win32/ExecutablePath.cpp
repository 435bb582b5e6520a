#include "platform/vcl/ExecutablePath.h"

#include "platform/ole/WindowsApi.h"

#include <string>

// GetModuleFileNameW, with more room each time the path is cut short.
NativePathText ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}
