// An item's text as a DDE transfer carries it in a clipboard format.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tarnix {

// CF_TEXT: the 8-bit text as it is, then one NUL byte. CF_UNICODETEXT: the
// text converted from the system's code page to UTF-16 (the degree sign 0xB0
// becomes U+00B0), little-endian, then one NUL of two bytes.
std::string DdeTextBytes(std::string_view text, UINT format);

}  // namespace tarnix
