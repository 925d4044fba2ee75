// A file's path in a folder, joined in one place: the folder as given (with or
// without its closing separator, "" for the current folder) and the name.
#pragma once

#include <string>
#include <string_view>

namespace tarnix {

// "C:\Tarnix data" and "Tarnix TC 2024.03.07 09.csv" give
// "C:\Tarnix data\Tarnix TC 2024.03.07 09.csv": the folder's own separator
// ("/" where it has no backslash), one only. An empty name gives the folder
// with its closing separator.
std::string PathIn(std::string_view folder, std::string_view name);

}  // namespace tarnix
