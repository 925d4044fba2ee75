// The font of every control and list in the program's windows: MS Sans Serif
// at a character height of 11 pixels.
#pragma once

#include <windows.h>

#include "common/GdiOwners.h"

namespace tarnix {

class UiFont {
public:
    UiFont();

    HFONT Handle() const { return font_.Get(); }

    // Gives control the font, without redrawing it (it is being made).
    void ApplyTo(HWND control) const;

private:
    Font font_;
};

}  // namespace tarnix
