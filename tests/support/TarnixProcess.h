// Runs tarnix.exe from the build tree as a separate process in a folder of its
// own and reads its windows with the Win32 calls any other program could use.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/MessagePump.h"

namespace tarnix::test {

// A fresh, empty folder under the system's temporary folder, removed with
// everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "\\" + name; }
    // The names of the files in it, sorted.
    std::vector<std::string> Files() const;

private:
    std::string path_;
};

std::string ReadWholeFile(const std::string& path);

// A text in codePage (CP_UTF8, CP_ACP) as UTF-16.
std::wstring WideOf(const std::string& text, UINT codePage);

// The build tree's tarnix.exe, next to which the simulated Zelkor.dll is built.
std::string TarnixProgramPath();
// The board library's host beside it, which a copy of the program needs beside
// the copy.
std::string BoardHostProgramPath();

class TarnixProcess {
public:
    // Starts tarnix.exe with the given command-line tail in folder; show is
    // what the program is asked to show its window as (SW_...); program names
    // a copy of tarnix.exe to start instead of the build tree's. The folder
    // and the program's path are UTF-8 (a folder in any script).
    TarnixProcess(const std::string& arguments, const std::string& folder,
                  WORD show = SW_SHOWNORMAL, const std::string& program = {});
    // A command-line tail in UTF-8, for arguments the code page has no
    // letters for (a station's name in another script).
    struct Utf8Arguments {
        std::string text;
    };
    TarnixProcess(const Utf8Arguments& arguments, const std::string& folder);
    // Closes the program if it still runs, and ends it by force only if it
    // will not close.
    ~TarnixProcess();
    TarnixProcess(const TarnixProcess&) = delete;
    TarnixProcess& operator=(const TarnixProcess&) = delete;

    // The main window, waiting for it to appear.
    HWND MainWindow();
    // Waits until the one-time start-up has run (the "Copy DDE" button is enabled).
    void WaitForStartUp();
    // A control of the main window by its id, searched through the panels.
    HWND Control(int id);
    // A top-level window of the program other than the main window with this
    // class name, waiting up to timeoutMs for it; nullptr when none came.
    HWND WaitForOtherWindow(const char* className, DWORD timeoutMs);

    // The window with the keyboard focus in the program's thread.
    HWND Focus();

    // Asks the main window to close and waits for the program to end; its exit code.
    DWORD Close();
    // Waits up to timeoutMs for the program to end by itself; false if it runs on.
    bool WaitForEnd(DWORD timeoutMs);
    // The exit code of a program that has ended.
    DWORD ExitCode() const;
    bool Running() const;
    DWORD ProcessId() const { return info_.dwProcessId; }

private:
    void Start(const std::wstring& arguments, const std::string& folder, WORD show,
               const std::string& program);

    PROCESS_INFORMATION info_ = {};
    HWND mainWindow_ = nullptr;
};

// The text of a window of another process, as GetWindowTextA gives it.
std::string Text(HWND window);

// The text of an edit control of another process: it keeps its text itself,
// where GetWindowTextA from outside does not reach, so it is asked for it.
std::string EditText(HWND edit);

// Presses and releases key, with Shift held when shift is true, as the user
// does: the keys go to the foreground window's focus.
void PressKey(WORD key, bool shift = false);

// A window's rectangle in the client coordinates of another (the main window).
RECT RectIn(HWND window, HWND reference);

// Waits, serving this thread's messages, until condition() holds or timeoutMs
// passed; the last value of condition().
template <class Condition>
bool WaitFor(Condition condition, DWORD timeoutMs) {
    return ServeMessagesUntil(condition, timeoutMs) || condition();
}

}  // namespace tarnix::test
