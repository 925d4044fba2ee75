#include "parsing/ArgumentsTail.h"

namespace tarnix {

std::wstring_view ArgumentsTail(std::wstring_view commandLine) {
    std::size_t at = 0;
    if (!commandLine.empty() && commandLine[0] == L'"') {
        const std::size_t closing = commandLine.find(L'"', 1);
        at = closing == std::wstring_view::npos ? commandLine.size() : closing + 1;
    } else {
        at = commandLine.find_first_of(L" \t");
        at = at == std::wstring_view::npos ? commandLine.size() : at;
    }
    while (at < commandLine.size() && (commandLine[at] == L' ' || commandLine[at] == L'\t')) {
        ++at;
    }
    return commandLine.substr(at);
}

}  // namespace tarnix
