// The owners of the Windows resources that our code holds, one line each over
// UniqueOwner: a registry key, a kernel handle, a mapped view of a file
// mapping. Windows only.
#pragma once

#include "UniqueOwner.h"
#include "WindowsApi.h"

namespace windowsowners {

inline void CloseKey(HKEY key) noexcept {
    RegCloseKey(key);
}
inline void CloseHandleValue(HANDLE handle) noexcept {
    CloseHandle(handle);
}
inline void UnmapView(void* view) noexcept {
    UnmapViewOfFile(view);
}

}  // namespace windowsowners

// An open registry key, closed with RegCloseKey.
using UniqueHkey = UniqueAny<HKEY, windowsowners::CloseKey>;
// A kernel handle that is null when there is none (an event, a thread, a
// file mapping), closed with CloseHandle.
using UniqueHandle = UniqueAny<HANDLE, windowsowners::CloseHandleValue>;
// What a call that answers INVALID_HANDLE_VALUE for none (a snapshot, a file)
// hands out, as UniqueHandle takes it.
inline HANDLE HandleOrNull(HANDLE handle) noexcept {
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}
// A view of a file mapping, unmapped with UnmapViewOfFile.
using UniqueMappedView = UniqueAny<void*, windowsowners::UnmapView>;
