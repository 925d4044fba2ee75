// Splitting a text at the first occurrence of a character, as the command line
// is read ("/I=30" into "/I" and "30").
#pragma once

#include <string>

namespace tarnix {

// The 1-based position of the first ch in text, or 0. left is the text before
// it and right the text after it; when ch does not occur, left is the whole
// text and right is empty.
int SplitAt(const std::string& text, char ch, std::string& left, std::string& right);

}  // namespace tarnix
