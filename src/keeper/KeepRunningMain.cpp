// keep-tarnix-running.exe: keeps Tarnix running on a PC nobody watches, as the
// Startup shortcut starts it. It starts tarnix.exe from its own folder, in the
// current folder, with exactly the arguments it was given: the rest of its own
// command line, handed on as it stands and read by no shell, so that nothing a
// value holds (a quote, &, %, |, <, >) can become a command or another
// argument. Tarnix closed as usual (exit code 0) ends it too; any other end
// starts Tarnix again ten seconds later. A tarnix.exe that cannot be started
// ends it with exit code 1.
#include <windows.h>

#include <string>

#include "common/EndOnFault.h"
#include "common/ProgramPath.h"
#include "common/SystemPath.h"
#include "common/TrustedLibraryFolders.h"
#include "parsing/ArgumentsTail.h"

namespace {

constexpr DWORD RestartDelayMs = 10000;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace tarnix;
    EndAtOnceOnFault();
    SearchTrustedLibraryFoldersOnly();
    const std::string program = ProgramFolder() + "tarnix.exe";
    const std::wstring application = SystemPath(program);
    const std::wstring commandLine =
        L"\"" + application + L"\" " + std::wstring(ArgumentsTail(GetCommandLineW()));
    for (;;) {
        std::wstring line = commandLine;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &info)) {
            return 1;
        }
        CloseHandle(info.hThread);
        WaitForSingleObject(info.hProcess, INFINITE);
        DWORD code = 1;
        GetExitCodeProcess(info.hProcess, &code);
        CloseHandle(info.hProcess);
        if (code == 0) {
            return 0;
        }
        Sleep(RestartDelayMs);
    }
}
