// The operating system's own message for an error code (Win32 edge).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnix {

// The system's message for code in the default language, as the system gives it
// (usually ending in a line break), with its inserts filled from inserts (%1
// from the first) or, where there is none, the text cut before the insert (see
// FillMessageInserts); empty when the system has no message for the code.
std::string SystemErrorText(std::uint32_t code, const std::vector<std::string>& inserts = {});

// The same message on one line: without its closing line break and blanks,
// for a text that goes on after it.
std::string SystemErrorLine(std::uint32_t code, const std::vector<std::string>& inserts = {});

// "error 1400: Invalid window handle." for an event-log line: the number and
// the system's message on one line, or the number alone when there is none.
std::string ErrorCodeText(std::uint32_t code);

}  // namespace tarnix
