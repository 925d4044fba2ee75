#include "common/SystemErrorText.h"

#include <windows.h>

#include "common/MessageInserts.h"

namespace tarnix {

std::string SystemErrorText(std::uint32_t code, const std::vector<std::string>& inserts) {
    char* buffer = nullptr;
    // The inserts are filled here, not by the system, which would read as many
    // arguments as the text names, whatever was passed.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text;
    if (buffer != nullptr) {
        text = FillMessageInserts(std::string_view(buffer, length), inserts);
        LocalFree(buffer);
    }
    return text;
}

std::string SystemErrorLine(std::uint32_t code, const std::vector<std::string>& inserts) {
    std::string text = SystemErrorText(code, inserts);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

std::string ErrorCodeText(std::uint32_t code) {
    const std::string text = SystemErrorLine(code);
    return "error " + std::to_string(code) + (text.empty() ? "" : ": " + text);
}

}  // namespace tarnix
