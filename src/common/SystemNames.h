// Names the system gives (Win32 edge): the computer's, the account the
// program runs as, and an environment variable's value, all in UTF-8.
#pragma once

#include <optional>
#include <string>

namespace tarnix {

// The computer's name; "Tarnix" when the system cannot say.
std::string ComputerName();

// The Windows account the program runs as ("operator"); empty when the system
// cannot say.
std::string AccountName();

// The value of the environment variable name; none when it is not set.
std::optional<std::string> EnvironmentValue(const char* name);

}  // namespace tarnix
