#include "common/WindowClass.h"

#include <string>

#include "common/Exception.h"

namespace tarnix {

DWORD RegisterWindowClass(const WindowClass& wanted, WNDPROC procedure) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExA(instance, wanted.name, &wc)) {
        return 0;
    }
    wc.style = wanted.style;
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = wanted.extraBytes;
    wc.hInstance = instance;
    wc.hIcon = wanted.icon;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = wanted.background;
    wc.lpszClassName = wanted.name;
    if (RegisterClassExA(&wc) == 0) {
        const DWORD error = GetLastError();
        return error == ERROR_CLASS_ALREADY_EXISTS ? 0 : error;
    }
    return 0;
}

void RegisterWindowClass(const WindowClass& wanted, WNDPROC procedure, const char* what) {
    if (const DWORD error = RegisterWindowClass(wanted, procedure)) {
        throw Exception("Cannot register the class of the " + std::string(what) + ": error " +
                        std::to_string(error));
    }
}

}  // namespace tarnix
