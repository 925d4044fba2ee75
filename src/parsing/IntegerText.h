// Reading a 32-bit signed integer from a text the way the interval box and the
// command line are read: decimal with a sign, or hexadecimal after "$", "x" or
// "0x", and nothing else.
#pragma once

#include <cstdint>
#include <string>

namespace tarnix {

// Spaces may come first. Then either an optional "+" or "-" and decimal digits
// (-2147483648 … 2147483647), or, without a sign, "$", "x", "X", "0x" or "0X"
// and at most eight significant hexadecimal digits, 80000000 and above being
// negative. Nothing may follow, not even a blank. Anything else, the empty text
// included, raises ConvertError "'text' is not a valid integer value".
std::int32_t TextToInteger(const std::string& text);

}  // namespace tarnix
