// Paths between the program and the system (Win32 edge). Inside the program a
// path is UTF-8, so that a folder named in any script stays exactly as it is;
// the system's wide calls take and give UTF-16, and a whole path of MAX_PATH
// characters or more only in its long form ("\\?\C:\…", "\\?\UNC\server\…").
#pragma once

#include <string>
#include <string_view>

namespace tarnix {

// path (UTF-8) as a wide call takes it: a whole path too long for the plain
// form is made whole (".", "..", "/") and given its long form; any other path
// is only converted.
std::wstring SystemPath(std::string_view path);

// A path (or any text) the system gave, in UTF-8.
std::string Utf8Path(std::wstring_view path);

}  // namespace tarnix
