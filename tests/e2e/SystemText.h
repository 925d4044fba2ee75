// The system's own message for an error code, as the program's texts quote it;
// read here independently of the program.
#pragma once

#include <windows.h>

#include <string>

namespace tarnix::test {

// As the system gives it, usually ending in a line break.
inline std::string SystemText(DWORD code) {
    char* text = nullptr;
    FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = text != nullptr ? text : "";
    LocalFree(text);
    return result;
}

// Without the trailing line break and blanks, for texts that go on after it.
inline std::string OneLineSystemText(DWORD code) {
    std::string result = SystemText(code);
    while (!result.empty() &&
           (result.back() == '\r' || result.back() == '\n' || result.back() == ' ')) {
        result.pop_back();
    }
    return result;
}

}  // namespace tarnix::test
