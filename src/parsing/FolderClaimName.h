// The name under which a program claims its working folder, so that a second
// program started in the same folder finds the first: a kernel object name made
// from the folder's full path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnix {

// The longest kernel object name the system takes.
constexpr std::size_t MaxKernelObjectName = 259;

// kind followed by folder (already in one case, so that the spellings of one
// folder give one name), with its backslashes, which kernel object names may
// not hold, written as forward slashes. A name that would be too long keeps
// its end and gets a hash of the whole folder in place of its start.
std::string FolderClaimName(std::string_view kind, std::string_view folder);

}  // namespace tarnix
