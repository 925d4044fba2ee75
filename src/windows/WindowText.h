// The text of a window or control, as GetWindowTextA gives it.
#pragma once

#include <windows.h>

#include <string>

namespace tarnix {

inline std::string WindowText(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace tarnix
