#include "publish/DdeTextBytes.h"

#include <cstring>

namespace tarnix {

std::string DdeTextBytes(std::string_view text, UINT format) {
    if (format != CF_UNICODETEXT) {
        std::string bytes(text);
        bytes += '\0';
        return bytes;
    }
    const int size = static_cast<int>(text.size());
    const int units =
        size == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units) + 1, L'\0');
    if (units > 0) {
        MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), units);
    }
    // wchar_t is UTF-16 on Windows, stored little-endian.
    std::string bytes(wide.size() * sizeof(wchar_t), '\0');
    std::memcpy(bytes.data(), wide.data(), bytes.size());
    return bytes;
}

}  // namespace tarnix
