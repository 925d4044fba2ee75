// A stand-in for the plant's own program: writes its command line and the
// notification's variables, one "NAME=value" a line, to probe-out.txt in its
// own folder. Told the event "hang", it starts a copy of itself ("child",
// which writes its process id to child.pid) and both wait forever; told
// "fail", it ends with code 3.
#include <windows.h>

#include <string>

namespace {

std::wstring OwnFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::wstring Variable(const wchar_t* name) {
    wchar_t value[4096] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 4096);
    return length == 0 ? L"" : std::wstring(value, length);
}

void WriteFile(const std::wstring& name, const std::wstring& text) {
    const HANDLE file = CreateFileW((OwnFolder() + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), bytes,
                        nullptr, nullptr);
    DWORD written = 0;
    ::WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    const std::wstring event = Variable(L"TARNIX_EVENT");
    if (event == L"child") {
        WriteFile(L"child.pid", std::to_wstring(GetCurrentProcessId()));
        Sleep(INFINITE);
    }
    std::wstring out = std::wstring(L"COMMANDLINE=") + GetCommandLineW() + L"\n";
    for (const wchar_t* name :
         {L"TARNIX_EVENT", L"TARNIX_TEXT", L"TARNIX_STATION", L"TARNIX_TIME", L"TARNIX_CHANNEL",
          L"TARNIX_NAME", L"TARNIX_READING", L"TARNIX_LIMIT", L"TARNIX_UNIT", L"TARNIX_USER"}) {
        out += std::wstring(name) + L"=" + Variable(name) + L"\n";
    }
    WriteFile(L"probe-out.txt", out);
    if (event == L"fail") {
        return 3;
    }
    if (event == L"hang") {
        SetEnvironmentVariableW(L"TARNIX_EVENT", L"child");
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring commandLine = L"\"" + std::wstring(self) + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        if (CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &info)) {
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
        }
        Sleep(INFINITE);
    }
    return 0;
}
