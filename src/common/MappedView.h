// The owner of a file mapping's view in the process's memory, unmapped when
// the owner goes.
#pragma once

#include <windows.h>

#include "common/OwnedHandle.h"

namespace tarnix {

struct MappedViewTraits {
    using Handle = void*;
    static bool Valid(void*) { return true; }
    static void Free(void* view) { UnmapViewOfFile(view); }
};

using MappedView = OwnedHandle<MappedViewTraits>;

}  // namespace tarnix
