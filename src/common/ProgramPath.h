// Where the running program's file is (Win32 edge): the programs it starts and
// the libraries it trusts lie beside it, and its name is the DDE service's
// until it registers its own.
#pragma once

#include <string>

namespace tarnix {

// The program's full path in UTF-8, "C:\Tarnix\tarnix.exe".
std::string ProgramPath();

// The folder it is in, with its closing backslash: "C:\Tarnix\".
std::string ProgramFolder();

}  // namespace tarnix
