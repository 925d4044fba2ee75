// The program's arguments (Win32 edge): read from the command line in Unicode
// and split as Windows splits it (CommandLineToArgvW, as the C library does),
// each in UTF-8, so that a folder or a station's name in any script arrives as
// written where the code page has no letters for it.
#pragma once

#include <string>
#include <vector>

namespace tarnix {

// The arguments after the program's own name.
std::vector<std::string> ProgramArguments();

}  // namespace tarnix
