// The program's current folder, where its files go (Win32 edge).
#pragma once

#include <string>

namespace tarnix {

// The current folder's full path as the system gives it, in UTF-8 (no closing
// backslash, except for a drive's root such as "C:\").
std::string CurrentFolder();

}  // namespace tarnix
