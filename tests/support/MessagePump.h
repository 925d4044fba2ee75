// Serves the calling thread's messages while a test waits for something, so
// that windows and DDE conversations living on that thread keep answering.
#pragma once

#include <windows.h>

namespace tarnix::test {

// Serves this thread's messages until done() holds, or until handle (when
// given) is signalled; false when neither happened within timeoutMs. The wait
// is cut into slices of at most sliceMs so that a condition that no message
// announces (another process's window text, a file) is still seen promptly.
template <class Done>
bool ServeMessagesUntil(Done done, DWORD timeoutMs, HANDLE handle = nullptr, DWORD sliceMs = 50) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done()) {
            return true;
        }
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) {
            return false;
        }
        const DWORD slice = timeoutMs - elapsed < sliceMs ? timeoutMs - elapsed : sliceMs;
        const DWORD woken = MsgWaitForMultipleObjects(handle != nullptr ? 1 : 0, &handle, FALSE,
                                                      slice, QS_ALLINPUT);
        if (handle != nullptr && woken == WAIT_OBJECT_0) {
            return true;
        }
    }
}

}  // namespace tarnix::test
