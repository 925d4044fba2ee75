// A label: text on the button-face colour, centred vertically, aligned left,
// centred or right, drawn with "&" as it is and CR LF as a line break.
#pragma once

#include <windows.h>

namespace tarnix {

enum class LabelAlignment { Left, Centre, Right };

HWND CreateLabel(HWND parent, int id, LabelAlignment alignment, int x, int y, int width,
                 int height);

// The size the label's text takes in the label's font, for a label whose width
// follows its text.
SIZE LabelTextExtent(HWND label);

}  // namespace tarnix
