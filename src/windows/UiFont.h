// The font of every control and list in the program's windows: MS Sans Serif
// at a character height of 11 pixels.
#pragma once

#include <windows.h>

namespace tarnix {

class UiFont {
public:
    UiFont();
    ~UiFont();
    UiFont(const UiFont&) = delete;
    UiFont& operator=(const UiFont&) = delete;

    HFONT Handle() const { return font_; }

    // Gives control the font, without redrawing it (it is being made).
    void ApplyTo(HWND control) const;

private:
    HFONT font_;
};

}  // namespace tarnix
