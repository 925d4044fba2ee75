#include "common/WideText.h"

namespace tarnix {

std::wstring Widened(std::string_view text, UINT codePage) {
    const int size = static_cast<int>(text.size());
    const int units =
        size == 0 ? 0 : MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    if (units > 0) {
        MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), units);
    }
    return wide;
}

std::string Narrowed(std::wstring_view text, UINT codePage) {
    const int units = static_cast<int>(text.size());
    const int size = units == 0 ? 0
                                : WideCharToMultiByte(codePage, 0, text.data(), units, nullptr, 0,
                                                      nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    if (size > 0) {
        WideCharToMultiByte(codePage, 0, text.data(), units, narrow.data(), size, nullptr, nullptr);
    }
    return narrow;
}

std::string CodePageText(std::string_view utf8) {
    return Narrowed(Widened(utf8, CP_UTF8), CP_ACP);
}

}  // namespace tarnix
