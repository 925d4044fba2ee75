// Texts between the program's bytes and the system's UTF-16: the user's code
// page (the command line, the window texts) or UTF-8 (what goes over the
// network).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tarnix {

std::wstring Widened(std::string_view text, UINT codePage);
std::string Narrowed(std::wstring_view text, UINT codePage);

// A UTF-8 text (a path, an argument) in the code page, as the event log and
// the windows' texts show it: a letter the code page lacks becomes "?".
std::string CodePageText(std::string_view utf8);

}  // namespace tarnix
