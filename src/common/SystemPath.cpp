#include "common/SystemPath.h"

#include <windows.h>

#include "common/WideText.h"

namespace tarnix {

namespace {

// The plain form's limit for a folder (CreateDirectoryW leaves room for an
// 8.3 name): from here on the long form is used for every whole path.
constexpr std::size_t PlainPathLimit = MAX_PATH - 12;

bool IsDrivePath(const std::wstring& path) {
    return path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
}

bool IsSharePath(const std::wstring& path) {
    return path.size() >= 3 && (path[0] == L'\\' || path[0] == L'/') &&
           (path[1] == L'\\' || path[1] == L'/') && path[2] != L'?' && path[2] != L'.';
}

std::wstring WholePath(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return path;
    }
    std::wstring whole(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, whole.data(), nullptr);
    if (length == 0 || length >= size) {
        return path;
    }
    whole.resize(length);
    return whole;
}

}  // namespace

std::wstring SystemPath(std::string_view path) {
    std::wstring wide = Widened(path, CP_UTF8);
    if (wide.size() < PlainPathLimit || !(IsDrivePath(wide) || IsSharePath(wide))) {
        return wide;
    }
    wide = WholePath(wide);
    if (IsDrivePath(wide)) {
        return L"\\\\?\\" + wide;
    }
    if (IsSharePath(wide)) {
        return L"\\\\?\\UNC\\" + wide.substr(2);
    }
    return wide;
}

std::string Utf8Path(std::wstring_view path) {
    return Narrowed(path, CP_UTF8);
}

}  // namespace tarnix
