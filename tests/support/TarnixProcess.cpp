#include "TarnixProcess.h"

#include "support/FindControl.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <stdexcept>

#ifndef TARNIX_EXE
#error "TARNIX_EXE names the program under test"
#endif

namespace tarnix::test {

namespace {

struct FindData {
    DWORD processId;
    const char* className;
    HWND except;
    HWND found;
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM lParam) {
    FindData& data = *reinterpret_cast<FindData*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    // A window being created is found only once it is shown, its texts set.
    if (processId == data.processId && window != data.except && IsWindowVisible(window) &&
        lstrcmpA(className, data.className) == 0) {
        data.found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindProgramWindow(DWORD processId, const char* className, HWND except) {
    FindData data{processId, className, except, nullptr};
    EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&data));
    return data.found;
}

}  // namespace

std::string TarnixProgramPath() {
    std::string path = TARNIX_EXE;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string BoardHostProgramPath() {
    const std::string program = TarnixProgramPath();
    return program.substr(0, program.find_last_of('\\') + 1) + "tarnix-board.exe";
}

TempFolder::TempFolder() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    for (unsigned n = GetTickCount() ^ GetCurrentProcessId();; ++n) {
        path_ = std::string(base) + "tarnix-test-" + std::to_string(n);
        if (CreateDirectoryA(path_.c_str(), nullptr)) {
            break;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            throw std::runtime_error("cannot create " + path_);
        }
    }
}

TempFolder::~TempFolder() {
    testing::RemoveTree(path_);
}

std::vector<std::string> TempFolder::Files() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((path_ + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                names.push_back(entry.cFileName);
            }
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadWholeFile(const std::string& path) {
    // Shared for writing: the program keeps its file open while it runs.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    std::string content;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        content.append(buffer, got);
    }
    CloseHandle(file);
    return content;
}

std::wstring WideOf(const std::string& text, UINT codePage) {
    const int length =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring converted(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), converted.data(),
                        length);
    return converted;
}

TarnixProcess::TarnixProcess(const std::string& arguments, const std::string& folder, WORD show,
                             const std::string& programPath) {
    Start(WideOf(arguments, CP_ACP), folder, show,
          programPath.empty() ? TarnixProgramPath() : programPath);
}

TarnixProcess::TarnixProcess(const Utf8Arguments& arguments, const std::string& folder) {
    Start(WideOf(arguments.text, CP_UTF8), folder, SW_SHOWNORMAL, TarnixProgramPath());
}

void TarnixProcess::Start(const std::wstring& arguments, const std::string& folder, WORD show,
                          const std::string& program) {
    std::wstring commandLine = L"\"" + WideOf(program, CP_UTF8) + L"\"";
    if (!arguments.empty()) {
        commandLine += L" " + arguments;
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = show;
    if (!CreateProcessW(WideOf(program, CP_UTF8).c_str(), commandLine.data(), nullptr, nullptr,
                        FALSE, 0, nullptr, WideOf(folder, CP_UTF8).c_str(), &startup, &info_)) {
        throw std::runtime_error("cannot start " + program + ", error " +
                                 std::to_string(GetLastError()));
    }
}

TarnixProcess::~TarnixProcess() {
    if (Running()) {
        if (mainWindow_ != nullptr) {
            PostMessageA(mainWindow_, WM_CLOSE, 0, 0);
        }
        if (WaitForSingleObject(info_.hProcess, 10000) != WAIT_OBJECT_0) {
            TerminateProcess(info_.hProcess, 99);
            WaitForSingleObject(info_.hProcess, 10000);
        }
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

bool TarnixProcess::Running() const {
    return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

bool TarnixProcess::WaitForEnd(DWORD timeoutMs) {
    return WaitFor([this] { return !Running(); }, timeoutMs);
}

DWORD TarnixProcess::ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

HWND TarnixProcess::MainWindow() {
    if (mainWindow_ == nullptr) {
        WaitForInputIdle(info_.hProcess, 20000);
        WaitFor(
            [this] {
                mainWindow_ = FindProgramWindow(info_.dwProcessId, "TMainForm", nullptr);
                return mainWindow_ != nullptr || !Running();
            },
            20000);
        if (mainWindow_ == nullptr) {
            throw std::runtime_error("tarnix.exe showed no main window");
        }
    }
    return mainWindow_;
}

HWND TarnixProcess::Control(int id) {
    return FindControl(MainWindow(), id);
}

void TarnixProcess::WaitForStartUp() {
    // The "Copy DDE" button.
    const int copyDDEButtonId = 101;
    HWND button = nullptr;
    const bool started = WaitFor(
        [&] {
            button = Control(copyDDEButtonId);
            return (button != nullptr && IsWindowEnabled(button)) || !Running();
        },
        20000);
    if (!started || !Running()) {
        throw std::runtime_error("tarnix.exe did not start up");
    }
}

HWND TarnixProcess::WaitForOtherWindow(const char* className, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitFor(
        [&] {
            found = FindProgramWindow(info_.dwProcessId, className, mainWindow_);
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

HWND TarnixProcess::Focus() {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(MainWindow(), nullptr), &gui);
    return gui.hwndFocus;
}

DWORD TarnixProcess::Close() {
    PostMessageA(MainWindow(), WM_CLOSE, 0, 0);
    if (WaitForSingleObject(info_.hProcess, 20000) != WAIT_OBJECT_0) {
        throw std::runtime_error("tarnix.exe did not end after its window was closed");
    }
    return ExitCode();
}

std::string Text(HWND window) {
    char text[4096] = {};
    const int length = GetWindowTextA(window, text, sizeof text);
    return std::string(text, static_cast<std::size_t>(std::max(length, 0)));
}

std::string EditText(HWND edit) {
    char text[4096] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 5000, &length);
    return std::string(text, std::min<std::size_t>(length, sizeof text - 1));
}

RECT RectIn(HWND window, HWND reference) {
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(HWND_DESKTOP, reference, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void PressKey(WORD key, bool shift) {
    std::vector<INPUT> inputs;
    auto add = [&](WORD vk, bool up) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(in);
    };
    if (shift) {
        add(VK_SHIFT, false);
    }
    add(key, false);
    add(key, true);
    if (shift) {
        add(VK_SHIFT, true);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace tarnix::test
