// The setup program of this build, run as IT runs it: without a window, every
// choice on its command line, into folders of the test's own. What it leaves
// is read back from outside: the files, the shortcuts' target, arguments and
// Start in folder, the uninstall entry, and a Tarnix started as the Startup
// shortcut starts it.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TarnixProcess.h"
#include "support/TempFolder.h"

#ifndef TARNIX_SETUP
#error "TARNIX_SETUP names the setup program built from package/tarnix.nsi"
#endif

namespace tarnix::test {
namespace {

constexpr char UninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarnix";
constexpr DWORD SetupRefused = 2;

std::string WindowsPath(std::string path) {
    for (char& c : path) {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

std::string UpperCase(std::string text) {
    CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// The folder's 8.3 name, as old programs and some scripts write it.
std::string ShortForm(const std::string& path) {
    char shortPath[MAX_PATH] = {};
    const DWORD length = GetShortPathNameA(path.c_str(), shortPath, MAX_PATH);
    return length > 0 && length < MAX_PATH ? shortPath : path;
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Runs a program with this command-line tail and waits for it; its exit code.
DWORD RunProgram(const std::string& program, const std::string& arguments) {
    std::string commandLine = "\"" + program + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
        ADD_FAILURE() << "cannot run " << program;
        return 0xFFFFFFFF;
    }
    DWORD code = 0xFFFFFFFF;
    if (WaitForSingleObject(info.hProcess, 120000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(info.hProcess, &code);
    } else {
        TerminateProcess(info.hProcess, 99);
        ADD_FAILURE() << program << " did not end";
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return code;
}

std::string SpecialFolder(int which) {
    char path[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, which, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}
std::string StartMenuFolder() {
    return SpecialFolder(CSIDL_COMMON_PROGRAMS) + "\\Tarnix";
}
std::string StartupShortcut() {
    return SpecialFolder(CSIDL_COMMON_STARTUP) + "\\Tarnix.lnk";
}

std::string Narrow(const wchar_t* text) {
    char narrow[2048] = {};
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

struct Shortcut {
    bool read = false;
    std::string target;
    std::string arguments;
    std::string startIn;
    int show = 0;
};

Shortcut ReadShortcut(const std::string& path) {
    Shortcut shortcut;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link)))) {
        return shortcut;
    }
    IPersistFile* file = nullptr;
    wchar_t widePath[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath, MAX_PATH);
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(widePath, STGM_READ))) {
        wchar_t text[2048] = {};
        link->GetPath(text, 2048, nullptr, SLGP_RAWPATH);
        shortcut.target = Narrow(text);
        link->GetArguments(text, 2048);
        shortcut.arguments = Narrow(text);
        link->GetWorkingDirectory(text, 2048);
        shortcut.startIn = Narrow(text);
        shortcut.read = true;
    }
    if (file != nullptr) {
        file->Release();
    }
    link->Release();
    // How the window is shown, from the file's header (its 4 bytes at 0x3C):
    // Wine's shell link does not give it back.
    const std::string bytes = ReadWholeFile(path);
    if (bytes.size() >= 0x40) {
        shortcut.show = static_cast<unsigned char>(bytes[0x3C]);
    }
    return shortcut;
}

// A value of the uninstall entry, or "" without one.
std::string EntryValue(const char* name) {
    char value[1024] = {};
    DWORD size = sizeof value;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, UninstallKey, 0, KEY_READ | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS) {
        return "";
    }
    DWORD type = 0;
    const LONG read =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_SZ ? value : "";
}

bool EntryExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, UninstallKey, 0, KEY_READ | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// The lines of the files in folder whose names start with prefix.
std::vector<std::string> LinesOfFiles(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> lines;
    WIN32_FIND_DATAA found;
    const HANDLE find = FindFirstFileA((folder + "\\" + prefix + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        return lines;
    }
    do {
        const std::string text = ReadWholeFile(folder + "\\" + found.cFileName);
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1) {
            lines.push_back(text.substr(start, end - start));
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return lines;
}

// Ends a Tarnix that runs from folder and is left over by a failed test, so
// that no later test finds its window.
void EndTarnixRunningFrom(const std::string& folder) {
    for (HWND window; (window = FindWindowA("TMainForm", nullptr)) != nullptr;) {
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        const HANDLE process = OpenProcess(
            SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        if (process == nullptr) {
            return;
        }
        char image[MAX_PATH] = {};
        DWORD size = MAX_PATH;
        const bool ours = QueryFullProcessImageNameA(process, 0, image, &size) &&
                          std::string(image).rfind(folder, 0) == 0;
        if (ours) {
            PostMessageA(window, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(process, 20000) != WAIT_OBJECT_0) {
                TerminateProcess(process, 99);
                WaitForSingleObject(process, 10000);
            }
        }
        CloseHandle(process);
        if (!ours) {
            return;
        }
    }
}

// Each test installs into folders of its own (with blanks in their names, as
// Program Files has) and leaves the machine as it found it: the uninstall
// entry and the shortcuts are the prefix's, shared by every test.
class Setup : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_FALSE(EntryExists()) << "a Tarnix is installed before the test";
        CreateDirectoryA((root_.Path() + "\\Program Files").c_str(), nullptr);
        CreateDirectoryA((root_.Path() + "\\Plant & co").c_str(), nullptr);
        testing::WriteFileBytes(tell_, "@exit /b 0\r\n");
    }
    void TearDown() override {
        EndTarnixRunningFrom(program_);
        // Where the last setup put the program (a test may have moved it).
        const std::string installed = EntryValue("InstallLocation");
        if (!installed.empty() && Exists(installed + "\\uninstall.exe")) {
            Uninstall(installed);
        }
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, UninstallKey, KEY_WOW64_64KEY, 0);
        DeleteFileA(StartupShortcut().c_str());
        CoUninitialize();
    }

    DWORD Install(const std::string& choices) {
        return RunProgram(WindowsPath(TARNIX_SETUP), "/S " + choices + " /D=" + program_);
    }
    // The uninstaller copies itself away and runs from there, so that it can
    // delete itself: it has ended when its entry has gone.
    void Uninstall(const std::string& program) {
        EXPECT_EQ(RunProgram(program + "\\uninstall.exe", "/S"), 0u);
        EXPECT_TRUE(WaitFor([] { return !EntryExists(); }, 30000));
        WaitFor([&] { return !Exists(program + "\\uninstall.exe"); }, 10000);
    }

    TempFolder root_;
    const std::string program_ = root_.Path() + "\\Program Files\\Tarnix";
    const std::string data_ = root_.Path() + "\\Tarnix data";
    // The plant's own program told of alarms, in a folder a shell acts on.
    const std::string tell_ = root_.Path() + "\\Plant & co\\tell.cmd";
    // A station whose name holds every character a shell acts on: a value,
    // never a command or another argument.
    const std::string choices_ =
        "/DATA=" + data_ +
        " /I=30 /AUTOSTART=1 /H=http://127.0.0.1:9/write?db=plant "
        "\"/STATION=Kiln \\\"3\\\" & echo X> C:\\pwned.txt | ^ < 100% &\" /MODBUS=127.0.0.1:1502 "
        "/KEEP=365 /UNIT=c /NOTIFY=1 \"/PROGRAM=" +
        tell_ + "\"";
    // What the shortcuts pass to Tarnix for choices_, quoted as Windows reads
    // arguments back.
    const std::string arguments_ =
        "\"/I=30\" \"/H=http://127.0.0.1:9/write?db=plant\" "
        "\"/S=Kiln \\\"3\\\" & echo X> C:\\pwned.txt | ^ < 100% &\" \"/M=127.0.0.1:1502\" "
        "\"/K=365\" \"/U=C\" \"/N\" \"/R=" +
        tell_ + "\"";
};

TEST_F(Setup, PutsTheProgramAndItsShortcutsWhereTheChoicesSay) {
    ASSERT_EQ(Install(choices_), 0u);
    for (const char* file :
         {"tarnix.exe", "tarnix-board.exe", "libmodbus.dll", "libmodbus-COPYING.LESSER.txt",
          "keep-tarnix-running.exe", "manual.html", "uninstall.exe"}) {
        EXPECT_TRUE(Exists(program_ + "\\" + file)) << file;
    }
    EXPECT_TRUE(Exists(data_));
    // The manual is one page that needs no other file: its pictures are in it.
    const std::string manual = ReadWholeFile(program_ + "\\manual.html");
    EXPECT_NE(manual.find("<h2 id=\"installing-on-a-plant-pc\">"), std::string::npos);
    std::size_t pictures = 0;
    for (std::size_t at = 0; (at = manual.find("<img src=\"", at)) != std::string::npos; ++at) {
        ++pictures;
        EXPECT_EQ(manual.compare(at + 10, 22, "data:image/png;base64,"), 0);
    }
    EXPECT_EQ(pictures, 4u);
    EXPECT_EQ(ReadShortcut(StartMenuFolder() + "\\Tarnix manual.lnk").target,
              program_ + "\\manual.html");

    const Shortcut menu = ReadShortcut(StartMenuFolder() + "\\Tarnix.lnk");
    ASSERT_TRUE(menu.read);
    EXPECT_EQ(menu.target, program_ + "\\tarnix.exe");
    EXPECT_EQ(menu.arguments, arguments_);
    EXPECT_EQ(menu.startIn, data_);
    const Shortcut startup = ReadShortcut(StartupShortcut());
    ASSERT_TRUE(startup.read);
    EXPECT_EQ(startup.target, program_ + "\\keep-tarnix-running.exe");
    EXPECT_EQ(startup.arguments, arguments_);
    EXPECT_EQ(startup.startIn, data_);
    // "Run: Minimized", as Explorer writes it too.
    EXPECT_EQ(startup.show, SW_SHOWMINNOACTIVE);
    EXPECT_EQ(EntryValue("InstallLocation"), program_);
    EXPECT_EQ(EntryValue("QuietUninstallString"), "\"" + program_ + "\\uninstall.exe\" /S");

    // Started as Windows starts what the Startup folder holds, Tarnix runs in
    // the data folder with every choice as given, the station exactly as
    // typed: nothing of it ran as a command, then or when Tarnix closed.
    SHELLEXECUTEINFOA start = {};
    start.cbSize = sizeof start;
    start.fMask = SEE_MASK_NOCLOSEPROCESS;
    const std::string shortcut = StartupShortcut();
    start.lpFile = shortcut.c_str();
    start.nShow = SW_SHOWNORMAL;
    ASSERT_TRUE(ShellExecuteExA(&start));
    if (start.hProcess != nullptr) {
        CloseHandle(start.hProcess);
    }
    HWND window = nullptr;
    EXPECT_TRUE(
        WaitFor([&] { return (window = FindWindowA("TMainForm", nullptr)) != nullptr; }, 30000));
    EXPECT_TRUE(WaitFor([&] { return LinesOfFiles(data_, "Tarnix TC ").size() >= 2; }, 30000));
    const std::vector<std::string> events = LinesOfFiles(data_, "Tarnix events ");
    bool stationSaid = false;
    for (const std::string& line : events) {
        stationSaid |= line.find(
                           "as station \"\"Kiln \"\"3\"\" & echo X> C:\\pwned.txt | ^ < 100% "
                           "&\"\".") != std::string::npos;
    }
    EXPECT_TRUE(stationSaid) << (events.empty() ? "no event record" : events.back());
    ASSERT_NE(window, nullptr);
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    PostMessageA(window, WM_CLOSE, 0, 0);
    if (process != nullptr) {
        EXPECT_EQ(WaitForSingleObject(process, 20000), WAIT_OBJECT_0);
        CloseHandle(process);
    }
    Sleep(1000);
    EXPECT_FALSE(Exists("C:\\pwned.txt"));
    EXPECT_EQ(FindWindowA("TMainForm", nullptr), nullptr) << "started again after a close";
}

TEST_F(Setup, InstallingAgainKeepsTheDataAndTheChoicesMadeBefore) {
    ASSERT_EQ(Install(choices_), 0u);
    const std::string kept = data_ + "\\Tarnix TC 2024.03.07 09.csv";
    testing::WriteFileBytes(kept, "");
    ASSERT_TRUE(Exists(kept));

    // Only the interval is given again; the folder comes from the entry.
    ASSERT_EQ(RunProgram(WindowsPath(TARNIX_SETUP), "/S /I=60"), 0u);
    EXPECT_TRUE(Exists(kept));
    const Shortcut startup = ReadShortcut(StartupShortcut());
    EXPECT_EQ(startup.target, program_ + "\\keep-tarnix-running.exe");
    const std::string everyMinute =
        "\"/I=60\" \"/H=http://127.0.0.1:9/write?db=plant\" "
        "\"/S=Kiln \\\"3\\\" & echo X> C:\\pwned.txt | ^ < 100% &\" \"/M=127.0.0.1:1502\" "
        "\"/K=365\" \"/U=C\" \"/N\" \"/R=" +
        tell_ + "\"";
    EXPECT_EQ(startup.arguments, everyMinute);
    EXPECT_EQ(startup.startIn, data_);

    // Without starting with Windows now: the Startup shortcut goes.
    ASSERT_EQ(RunProgram(WindowsPath(TARNIX_SETUP), "/S /AUTOSTART=0"), 0u);
    EXPECT_FALSE(Exists(StartupShortcut()));
    EXPECT_EQ(ReadShortcut(StartMenuFolder() + "\\Tarnix.lnk").arguments, everyMinute);
}

TEST_F(Setup, TheUninstallerRemovesAllButTheData) {
    ASSERT_EQ(Install(choices_), 0u);
    const std::string kept = data_ + "\\Tarnix events 2024.03.csv";
    testing::WriteFileBytes(kept, "");
    ASSERT_TRUE(Exists(kept));

    Uninstall(program_);
    EXPECT_FALSE(Exists(program_ + "\\tarnix.exe"));
    EXPECT_FALSE(Exists(program_));
    EXPECT_FALSE(Exists(StartMenuFolder()));
    EXPECT_FALSE(Exists(StartupShortcut()));
    EXPECT_FALSE(EntryExists());
    EXPECT_TRUE(Exists(kept));
}

// A choice that cannot work ends the silent setup before it writes anything,
// with its own exit code.
TEST_F(Setup, ARefusedChoiceWritesNothing) {
    const std::string data = "/DATA=" + data_;
    const std::vector<std::string> refused = {
        data + " /I=0",
        data + " /I=abc",
        data + " /I=4294968",
        data + " /I=",
        "/DATA=relative\\folder /I=10",
        "/DATA=" + program_ + " /I=10",
        "\"/DATA=" + data_ + "\\\"quoted\\\"\" /I=10",
        data + " /AUTOSTART=yes",
        data + " /H=ftp://historian/write",
        data + " /MODBUS=localhost:502",
        data + " \"/MODBUS=502 & calc\"",
        data + " /KEEP=0",
        data + " /KEEP=36501",
        data + " /KEEP=1.5",
        data + " \"/KEEP=7 & calc\"",
        data + " /UNIT=K",
        data + " /NOTIFY=yes",
        data + " /PROGRAM=tell.cmd",
        data + " \"/PROGRAM=" + root_.Path() + "\\Plant & co\\missing.cmd\"",
        data + " \"/PROGRAM=" + root_.Path() + "\\Plant & co\"",
        data + " /UNIT=Celsius",
        data + " \"/UNIT=C & calc\"",
        // The program's folder written otherwise, inside it, or holding it.
        "/DATA=" + program_ + "\\.",
        "/DATA=" + program_ + "\\..\\Tarnix",
        "/DATA=" + program_ + "\\\\",
        "/DATA=" + program_ + "\\data",
        "/DATA=" + UpperCase(program_),
        "/DATA=" + ShortForm(root_.Path() + "\\Program Files") + "\\Tarnix",
        "/DATA=" + root_.Path(),
        // A root, the system's folders.
        "/DATA=C:\\",
        "/DATA=C:\\.",
        "/DATA=C:\\windows",
        "/DATA=C:\\Windows\\..\\windows\\Tarnix",
        "\"/DATA=C:\\Program Files\\Tarnix data\"",
        "\"/DATA=C:\\Program Files (x86)\\Tarnix data\"",
        // A value a shortcut would read as one of the user's variables.
        data + " /H=http://h/write /STATION=%USERNAME%",
        "\"/DATA=" + data_ + "\\%TEMP%\"",
        // Longer than the setup's texts: refused, never cut to another folder.
        "/DATA=" + data_ + "\\" + std::string(1100, 'a') + " /I=10",
    };
    for (const std::string& choices : refused) {
        SCOPED_TRACE(choices);
        EXPECT_EQ(Install(choices), SetupRefused);
        EXPECT_FALSE(Exists(program_));
        EXPECT_FALSE(Exists(data_));
        EXPECT_FALSE(Exists("C:\\Program Files\\Tarnix data"));
        EXPECT_FALSE(Exists("C:\\windows\\Tarnix"));
        EXPECT_FALSE(EntryExists());
    }
    // A program's folder that is no whole path is refused, not passed over.
    EXPECT_EQ(RunProgram(WindowsPath(TARNIX_SETUP), "/S " + data + " /I=10 /D=relative\\Tarnix"),
              SetupRefused);
    EXPECT_FALSE(Exists(data_));
    EXPECT_FALSE(EntryExists());
}

// A program's folder given over an earlier install moves the program there:
// the old folder's program files and shortcuts go, the data stays.
TEST_F(Setup, AGivenProgramFolderMovesTheProgram) {
    ASSERT_EQ(Install(choices_), 0u);
    const std::string kept = data_ + "\\Tarnix TC 2024.03.07 09.csv";
    testing::WriteFileBytes(kept, "");
    const std::string moved = root_.Path() + "\\Program Files\\Tarnix 2";
    ASSERT_EQ(RunProgram(WindowsPath(TARNIX_SETUP), "/S /I=60 /D=" + moved), 0u);
    EXPECT_TRUE(Exists(moved + "\\tarnix.exe"));
    EXPECT_TRUE(Exists(moved + "\\uninstall.exe"));
    EXPECT_FALSE(Exists(program_)) << "the old folder held only the program";
    EXPECT_TRUE(Exists(kept));
    EXPECT_EQ(EntryValue("InstallLocation"), moved);
    EXPECT_EQ(ReadShortcut(StartMenuFolder() + "\\Tarnix.lnk").target, moved + "\\tarnix.exe");
    const Shortcut startup = ReadShortcut(StartupShortcut());
    EXPECT_EQ(startup.target, moved + "\\keep-tarnix-running.exe");
    EXPECT_EQ(startup.startIn, data_);
}

// Removing a running program would leave it behind: refused, nothing removed.
// (Run in place, as IT runs it to learn its exit code.)
TEST_F(Setup, UninstallingWhileTarnixRunsIsRefusedAndRemovesNothing) {
    ASSERT_EQ(Install(choices_), 0u);
    {
        TarnixProcess tarnix("/I=1", data_, SW_SHOWNORMAL, program_ + "\\tarnix.exe");
        tarnix.WaitForStartUp();
        EXPECT_EQ(RunProgram(program_ + "\\uninstall.exe", "/S _?=" + program_), SetupRefused);
        for (const char* file : {"tarnix.exe", "tarnix-board.exe", "keep-tarnix-running.exe",
                                 "manual.html", "uninstall.exe"}) {
            EXPECT_TRUE(Exists(program_ + "\\" + file)) << file;
        }
        EXPECT_TRUE(EntryExists());
        EXPECT_TRUE(Exists(StartupShortcut()));
        EXPECT_EQ(tarnix.Close(), 0u);
    }
}

}  // namespace
}  // namespace tarnix::test
