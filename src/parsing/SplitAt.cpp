#include "parsing/SplitAt.h"

namespace tarnix {

int SplitAt(const std::string& text, char ch, std::string& left, std::string& right) {
    const std::string::size_type at = text.find(ch);
    if (at == std::string::npos) {
        left = text;
        right.clear();
        return 0;
    }
    // Copies first: left or right may be the very string being split.
    std::string before = text.substr(0, at);
    std::string after = text.substr(at + 1);
    left = std::move(before);
    right = std::move(after);
    return static_cast<int>(at) + 1;
}

}  // namespace tarnix
