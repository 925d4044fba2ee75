// A panel: a child window in the button-face colour with a raised one-pixel
// bevel that holds other controls and passes their notifications on to its own
// parent, so the form handles them as if they were its own.
#pragma once

#include <windows.h>

namespace tarnix {

// Space the bevel takes on each side; controls aligned inside the panel keep off it.
constexpr int PanelBevelWidth = 1;

HWND CreatePanel(HWND parent, int id, int x, int y, int width, int height);

}  // namespace tarnix
