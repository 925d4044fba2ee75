// The standard controls the program's windows make: buttons found again by
// their control ids.
#pragma once

#include <windows.h>

namespace tarnix {

// A control id where CreateWindowExA takes a menu.
inline HMENU ControlMenu(int id) {
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

// A visible child BUTTON that Tab stops at; style adds its kind (BS_PUSHBUTTON,
// BS_AUTORADIOBUTTON | BS_PUSHLIKE, …) and WS_DISABLED or WS_GROUP.
inline HWND CreateButton(HWND parent, int id, const char* caption, DWORD style, int x, int y,
                         int width, int height) {
    return CreateWindowExA(0, "BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y,
                           width, height, parent, ControlMenu(id), GetModuleHandleA(nullptr),
                           nullptr);
}

}  // namespace tarnix
