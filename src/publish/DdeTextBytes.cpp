#include "publish/DdeTextBytes.h"

#include <cstring>

#include "common/WideText.h"

namespace tarnix {

std::string DdeTextBytes(std::string_view text, UINT format) {
    if (format != CF_UNICODETEXT) {
        std::string bytes(text);
        bytes += '\0';
        return bytes;
    }
    // With its closing NUL.
    const std::wstring wide = Widened(text, CP_ACP) + L'\0';
    // wchar_t is UTF-16 on Windows, stored little-endian.
    std::string bytes(wide.size() * sizeof(wchar_t), '\0');
    std::memcpy(bytes.data(), wide.data(), bytes.size());
    return bytes;
}

}  // namespace tarnix
