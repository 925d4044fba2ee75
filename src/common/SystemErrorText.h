// The operating system's own message for an error code (Win32 edge).
#pragma once

#include <cstdint>
#include <string>

namespace tarnix {

// The system's message for code in the default language, as the system gives it
// (usually ending in a line break), inserts such as %1 left unexpanded; empty
// when the system has no message for the code.
std::string SystemErrorText(std::uint32_t code);

// "error 1400: Invalid window handle." for an event-log line: the number and
// the system's message on one line, or the number alone when there is none.
std::string ErrorCodeText(std::uint32_t code);

}  // namespace tarnix
