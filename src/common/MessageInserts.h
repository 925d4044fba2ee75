// The inserts of a system message (%1 … %99, each perhaps followed by a
// !printf format!), filled in by the program: the system hands its texts out
// with the inserts unexpanded, and a line such as "Bad EXE format for %1." must
// not reach the user with the placeholder in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnix {

// text with %n replaced by values[n - 1]. At the first insert without a value
// the text is cut, together with the blanks before it; "%%" is left as it is.
std::string FillMessageInserts(std::string_view text, const std::vector<std::string>& values);

}  // namespace tarnix
