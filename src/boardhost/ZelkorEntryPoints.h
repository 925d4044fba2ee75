// The C signatures of the five Zelkor.dll entry points (Win32 edge): what the
// binding resolves by name and what the simulated board exports. All take and
// return 32-bit values; the 32-bit library uses __stdcall.
#pragma once

#include <cstdint>

namespace tarnix {

using Zelkor_RescanBoardsProc = std::uint32_t(__stdcall*)();
using Zelkor_PickBoardProc = std::int32_t(__stdcall*)(std::int32_t which);
using Zelkor_WriteAdcSetupProc = std::uint32_t(__stdcall*)(std::int32_t index, std::uint8_t* config,
                                                           std::uint32_t* size);
using Zelkor_ReadAdcScanProc = std::uint32_t(__stdcall*)(std::int32_t index, std::uint16_t* words);
using Zelkor_ReleaseBoardProc = std::uint32_t(__stdcall*)(std::int32_t index);

// The library's file, found through the process's DLL search.
constexpr const char* ZelkorLibraryName = "Zelkor.dll";

}  // namespace tarnix
