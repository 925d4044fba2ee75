// Where a command line's arguments begin, after the program's name, as Windows
// reads the name: to the closing quote when it starts with one (a quote in it
// ends it, there is no escape), else to the first blank or tab. What follows,
// its leading blanks left out, can be handed to another program exactly as it
// stands: nothing in it is read, so nothing in it can become a command.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarnix {

// The arguments of commandLine, without the program's name.
std::wstring_view ArgumentsTail(std::wstring_view commandLine);

}  // namespace tarnix
