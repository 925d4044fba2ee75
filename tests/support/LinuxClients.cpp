/*
 * Starts a Unix program from a Windows process under Wine through /bin/sh, and gets its output and
 * exit code back through files in the temporary folder. RunLinuxClient names the files by their
 * Windows path, has UnixPathOf translate it for the shell, and polls for the status file. A path
 * that does not map, a failed start or a timeout leaves exitCode at -1.
 */
#include "support/LinuxClients.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tarnix::test {

namespace {

// A file that does not exist reads as empty, which the wait loop takes as not finished yet.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// text as one word of the shell.
std::string ShellWord(const std::string& text) {
    std::string word = "'";
    for (const char c : text) {
        // A quote cannot stand inside single quotes, so the word is closed, an escaped quote added
        // and the word reopened: a'b becomes 'a'\''b'.
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

}  // namespace

LinuxClientRun RunLinuxClient(const std::vector<std::string>& arguments, unsigned timeoutMs) {
    LinuxClientRun run;
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    static std::atomic<int> runs{0};
    const std::string name = std::string(folder) + "linux-client-" +
                             std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs);
    const std::string unixName = UnixPathOf(name);
    if (unixName.empty()) {
        return run;
    }
    std::string command;
    for (const std::string& argument : arguments) {
        command += ShellWord(argument) + " ";
    }
    // The status is written under another name and then renamed, so once .status can be read it is
    // whole, and the client has already ended.
    command += "</dev/null >" + ShellWord(unixName + ".output") + " 2>&1; echo $? >" +
               ShellWord(unixName + ".part") + "; mv " + ShellWord(unixName + ".part") + " " +
               ShellWord(unixName + ".status");
    std::string commandLine = "/bin/sh -c \"" + command + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA("Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        return run;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (unsigned waited = 0; waited < timeoutMs; waited += 100) {
        const std::string status = ReadFile(name + ".status");
        if (!status.empty()) {
            run.exitCode = std::atoi(status.c_str());
            run.output = ReadFile(name + ".output");
            DeleteFileA((name + ".status").c_str());
            DeleteFileA((name + ".output").c_str());
            return run;
        }
        Sleep(100);
    }
    return run;
}

std::string UnixPathOf(const std::string& path) {
    using UnixFileName = char*(CDECL*)(const WCHAR*);
    // Wine's kernel32 exports this function and Windows' own does not, so on Windows the result is
    // an empty path.
    const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (unixFileName == nullptr) {
        return {};
    }
    std::wstring wide(path.size() + 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    char* unix = unixFileName(wide.c_str());
    if (unix == nullptr) {
        return {};
    }
    std::string result = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

}  // namespace tarnix::test
