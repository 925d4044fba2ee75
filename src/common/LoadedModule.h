// The owner of a library loaded into the process, freed when the owner goes.
#pragma once

#include <windows.h>

#include "common/OwnedHandle.h"

namespace tarnix {

struct LoadedModuleTraits {
    using Handle = HMODULE;
    static bool Valid(HMODULE) { return true; }
    static void Free(HMODULE module) { FreeLibrary(module); }
};

using LoadedModule = OwnedHandle<LoadedModuleTraits>;

}  // namespace tarnix
