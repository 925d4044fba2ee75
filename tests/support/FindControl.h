// Finds a control by its id anywhere below a window, panels included (the
// main window's buttons and labels sit on panels, out of GetDlgItem's reach).
#pragma once

#include <windows.h>

namespace tarnix::test {

struct ControlSearch {
    int id;
    HWND found;
};

inline BOOL CALLBACK MatchControlId(HWND window, LPARAM lParam) {
    ControlSearch& search = *reinterpret_cast<ControlSearch*>(lParam);
    if (GetDlgCtrlID(window) == search.id) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

inline HWND FindControl(HWND top, int id) {
    ControlSearch search{id, nullptr};
    EnumChildWindows(top, MatchControlId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace tarnix::test
