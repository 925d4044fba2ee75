// The owner of a kernel object's handle (a file, a process, a thread, an
// event, a file mapping, a job), closed when the owner goes.
#pragma once

#include <windows.h>

#include "common/OwnedHandle.h"

namespace tarnix {

struct KernelHandleTraits {
    using Handle = HANDLE;
    // Failing calls give null or INVALID_HANDLE_VALUE, by the call.
    static bool Valid(HANDLE handle) { return handle != INVALID_HANDLE_VALUE; }
    static void Free(HANDLE handle) { CloseHandle(handle); }
};

using KernelHandle = OwnedHandle<KernelHandleTraits>;

}  // namespace tarnix
