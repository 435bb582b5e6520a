// The owners of the Windows resources that our code holds, one line each over
// UniqueOwner: a registry key, a kernel handle, a mapped view of a file
// mapping, a class object's entry in COM's table of running servers, a
// window, a thread's timer. GDI's are in GdiOwners.h. Windows only.
#pragma once

#include "platform/ole/OleAutomation.h"
#include "platform/ole/OleOwners.h"
#include "platform/ole/UniqueOwner.h"
#include "platform/ole/WindowsApi.h"

#include <optional>

namespace platform::ole::owners {

inline void CloseKey(HKEY key) noexcept {
    RegCloseKey(key);
}
inline void CloseHandleValue(HANDLE handle) noexcept {
    CloseHandle(handle);
}
inline void UnmapView(void* view) noexcept {
    UnmapViewOfFile(view);
}
inline void UnloadLibrary(HMODULE module) noexcept {
    FreeLibrary(module);
}
// A child window goes with its parent, so one whose parent went first is
// destroyed already.
inline void DestroyOwnWindow(HWND window) noexcept {
    if (IsWindow(window)) DestroyWindow(window);
}
inline void KillThreadTimer(UINT_PTR timer) noexcept {
    KillTimer(nullptr, timer);
}

// A timer of the process's timer queue; its going waits for a callback that runs.
inline void DeleteQueueTimer(HANDLE timer) noexcept {
    DeleteTimerQueueTimer(nullptr, timer, INVALID_HANDLE_VALUE);
}

// The thread's message filter that CoRegisterMessageFilter replaced (none
// at all is one too), which the revoke puts back; what CoRegisterMessageFilter
// answers with a reference each time goes with its owner.
struct MessageFilterTraits {
    using Type = std::optional<IMessageFilter*>;
    static Type Empty() noexcept { return std::nullopt; }
    static bool Holds(const Type& previous) noexcept { return previous.has_value(); }
    static void Close(Type& previous) noexcept {
        const ComRef<IMessageFilter> before(*previous);
        ComRef<IMessageFilter> ours;
        CoRegisterMessageFilter(before.Get(), ours.Put());
    }
};

// The cookie CoRegisterClassObject answers; any value may be one, so none is
// told apart by its absence.
struct ClassObjectCookieTraits {
    using Type = std::optional<DWORD>;
    static Type Empty() noexcept { return std::nullopt; }
    static bool Holds(const Type& cookie) noexcept { return cookie.has_value(); }
    static void Close(Type& cookie) noexcept { CoRevokeClassObject(*cookie); }
};

}  // namespace platform::ole::owners

// An open registry key, closed with RegCloseKey.
using UniqueHkey = UniqueAny<HKEY, platform::ole::owners::CloseKey>;
// A kernel handle that is null when there is none (an event, a thread, a
// file mapping), closed with CloseHandle.
using UniqueHandle = UniqueAny<HANDLE, platform::ole::owners::CloseHandleValue>;
// What a call that answers INVALID_HANDLE_VALUE for none (a snapshot, a file)
// hands out, as UniqueHandle takes it.
inline HANDLE HandleOrNull(HANDLE handle) noexcept {
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}
// A class object registered with CoRegisterClassObject, revoked with CoRevokeClassObject.
using UniqueClassObjectCookie = UniqueOwner<platform::ole::owners::ClassObjectCookieTraits>;
// A DLL loaded by LoadLibrary, freed with FreeLibrary.
using UniqueModule = UniqueAny<HMODULE, platform::ole::owners::UnloadLibrary>;
// A timer made by CreateTimerQueueTimer, deleted (its callbacks waited for) with DeleteTimerQueueTimer.
using UniqueQueueTimer = UniqueAny<HANDLE, platform::ole::owners::DeleteQueueTimer>;
// A message filter registered with CoRegisterMessageFilter, revoked by
// registering again the one it replaced.
using MessageFilterRegistration = UniqueOwner<platform::ole::owners::MessageFilterTraits>;
// A view of a file mapping, unmapped with UnmapViewOfFile.
using UniqueMappedView = UniqueAny<void*, platform::ole::owners::UnmapView>;
// A window made by CreateWindowExW, destroyed with DestroyWindow unless it went with its parent.
using UniqueWindow = UniqueAny<HWND, platform::ole::owners::DestroyOwnWindow>;
// A timer of the thread (SetTimer without a window), killed with KillTimer.
using UniqueThreadTimer = UniqueAny<UINT_PTR, platform::ole::owners::KillThreadTimer>;
