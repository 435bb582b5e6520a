/*
 * Two loops dispatch the thread's messages: the first ends at WM_QUIT, the second then drains late
 * ones for a limited time.
 */
#include "hosts/builtin/server/MessageLoop.h"

namespace hosts::builtin::server {

void RunMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void ServeLastCalls(DWORD quietMs, DWORD limitMs) {
    const ULONGLONG end = GetTickCount64() + limitMs;
    while (GetTickCount64() < end) {
        // The limit is tested only between waits: with 100 and 2000, the last wait may run to
        // about 2100 ms.
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, quietMs, QS_ALLINPUT) != WAIT_OBJECT_0) return;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

}  // namespace hosts::builtin::server
