#include "common/SystemNames.h"

#include <windows.h>

#include <vector>

#include "common/WideText.h"

namespace tarnix {

std::string ComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &length) != FALSE
               ? Narrowed(std::wstring_view(name, length), CP_UTF8)
               : "Tarnix";
}

std::string AccountName() {
    wchar_t name[257];
    DWORD length = 257;
    return GetUserNameW(name, &length) != FALSE && length > 0
               ? Narrowed(std::wstring_view(name, length - 1), CP_UTF8)
               : "";
}

std::optional<std::string> EnvironmentValue(const char* name) {
    const std::wstring wide = Widened(name, CP_UTF8);
    const DWORD length = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (length == 0) {
        return std::nullopt;
    }
    std::vector<wchar_t> value(length);
    const DWORD got = GetEnvironmentVariableW(wide.c_str(), value.data(), length);
    return Narrowed(std::wstring_view(value.data(), got), CP_UTF8);
}

}  // namespace tarnix
