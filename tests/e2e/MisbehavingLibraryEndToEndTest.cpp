// The whole program with board libraries that misbehave as faulty USB drivers'
// libraries do (MisbehavingZelkor.cpp), and with a library where none may be
// loaded from: the program goes on where it can, ends at once without a
// dialog where it cannot, and is started again by its restart recipe.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/KnownWords.h"
#include "e2e/SystemText.h"
#include "support/ProgramOutputs.h"

#ifndef MISBEHAVING_ZELKOR_DLL
#error "MISBEHAVING_ZELKOR_DLL names the test's board library"
#endif
#ifndef SIMULATED_ZELKOR_DLL
#error "SIMULATED_ZELKOR_DLL names the simulated board's library"
#endif
#ifndef RESTART_RECIPE
#error "RESTART_RECIPE names the command file the package carries"
#endif

namespace tarnix::test {
namespace {

std::string WindowsPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// A copy of tarnix.exe in folder, with library (if any) beside it as
// Zelkor.dll; the copy's path.
std::string InstallProgram(const TempFolder& folder, const char* library) {
    const std::string program = folder.File("tarnix.exe");
    EXPECT_TRUE(CopyFileA(TarnixProgramPath().c_str(), program.c_str(), FALSE));
    if (library != nullptr) {
        EXPECT_TRUE(
            CopyFileA(WindowsPath(library).c_str(), folder.File("Zelkor.dll").c_str(), FALSE));
    }
    return program;
}

// What the test library does wrong in the programs started while it lives.
class Misbehaviour {
public:
    explicit Misbehaviour(const char* what) { SetEnvironmentVariableA("MISBEHAVING_ZELKOR", what); }
    ~Misbehaviour() { SetEnvironmentVariableA("MISBEHAVING_ZELKOR", nullptr); }
    Misbehaviour(const Misbehaviour&) = delete;
    Misbehaviour& operator=(const Misbehaviour&) = delete;
};

// Adds the text of a visible dialog box, with the texts of its controls, to
// the list *lParam points to when it mentions the program.
BOOL CALLBACK AddDialogAboutTheProgram(HWND window, LPARAM lParam) {
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    if (!IsWindowVisible(window) || lstrcmpA(className, "#32770") != 0) {
        return TRUE;
    }
    std::string text = Text(window);
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        text += " | " + Text(child);
    }
    std::string lower = text;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lower.find("tarnix") != std::string::npos) {
        reinterpret_cast<std::vector<std::string>*>(lParam)->push_back(text);
    }
    return TRUE;
}

// The visible dialog boxes on the desktop that mention the program: a crash
// dialog or an error box about it.
std::vector<std::string> DialogsAboutTheProgram() {
    std::vector<std::string> texts;
    EnumWindows(AddDialogAboutTheProgram, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

bool AllKnownReadings(const std::vector<std::string>& rows) {
    for (const std::string& row : rows) {
        if (RowValues(row) != KnownWordsReadings()) {
            return false;
        }
    }
    return true;
}

TEST(MisbehavingLibrary, WritingPastTheScanChangesNoRow) {
    TempFolder folder;
    const std::string program = InstallProgram(folder, MISBEHAVING_ZELKOR_DLL);
    Misbehaviour overrun("overrun");
    TarnixProcess tarnix("/I=1", folder.Path(), SW_SHOWNORMAL, program);
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 4 || !tarnix.Running(); }, 30000));
    ASSERT_TRUE(tarnix.Running());
    const std::vector<std::string> rows = CsvRows(folder);
    ASSERT_GE(rows.size(), 4u);
    for (const std::string& row : rows) {
        EXPECT_EQ(RowValues(row), KnownWordsReadings()) << row;
    }
    EXPECT_EQ(Text(tarnix.Control(LogButton)), "Event Log");
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(MisbehavingLibrary, AFaultEndsTheProgramAtOnceWithoutADialog) {
    const struct {
        const char* misbehaviour;
        DWORD exitCode;
    } cases[] = {
        {"null-write", 0xC0000005},  // an access violation
        {"raise", 0xE06D7363},       // another compiler's C++ exception
        {"smash", 0xC0000005},       // writing on until memory ends
    };
    // All at once: each program takes a while to start under Wine.
    std::vector<std::unique_ptr<TempFolder>> folders;
    std::vector<std::unique_ptr<TarnixProcess>> programs;
    for (const auto& c : cases) {
        folders.push_back(std::make_unique<TempFolder>());
        const std::string program = InstallProgram(*folders.back(), MISBEHAVING_ZELKOR_DLL);
        Misbehaviour misbehaviour(c.misbehaviour);
        programs.push_back(std::make_unique<TarnixProcess>("/I=1", folders.back()->Path(),
                                                           SW_SHOWNORMAL, program));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].misbehaviour);
        TarnixProcess& tarnix = *programs[i];
        // A crash dialog would hold the process until someone closed it.
        ASSERT_TRUE(tarnix.WaitForEnd(60000));
        EXPECT_EQ(tarnix.ExitCode(), cases[i].exitCode);
        // The third poll's scan faulted: the first two polls' rows are whole.
        const std::vector<std::string> rows = CsvRows(*folders[i]);
        EXPECT_EQ(rows.size(), 2u);
        EXPECT_TRUE(AllKnownReadings(rows));
    }
    EXPECT_EQ(DialogsAboutTheProgram(), std::vector<std::string>{});
}

TEST(MisbehavingLibrary, ALibraryThatBlocksLeavesOneLineSayingForHowLong) {
    TempFolder folder;
    const std::string program = InstallProgram(folder, MISBEHAVING_ZELKOR_DLL);
    Misbehaviour block("block");
    // Every 2 s: the 5 s of the third poll are more than two intervals.
    TarnixProcess tarnix("/I=2", folder.Path(), SW_SHOWNORMAL, program);
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 5 || !tarnix.Running(); }, 60000));
    const std::vector<std::string> lines = EventLogLines(tarnix);
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    const std::string& line = lines.front();
    const std::string start = "No poll ran for ";
    ASSERT_EQ(line.substr(0, start.size()), start) << line;
    ASSERT_EQ(line.substr(line.size() - 3), " s.") << line;
    EXPECT_GE(std::stoi(line.substr(start.size())), 5) << line;
    EXPECT_TRUE(AllKnownReadings(CsvRows(folder)));
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(LibrarySearch, ALibraryInTheWorkingFolderIsNotLoaded) {
    TempFolder programFolder;
    TempFolder workingFolder;
    const std::string program = InstallProgram(programFolder, nullptr);
    // Where the CSV files go: anyone who may write them may put a library here.
    ASSERT_TRUE(CopyFileA(WindowsPath(SIMULATED_ZELKOR_DLL).c_str(),
                          workingFolder.File("Zelkor.dll").c_str(), FALSE));
    BoardTrace trace(workingFolder);
    TarnixProcess tarnix("/I=1", workingFolder.Path(), SW_SHOWNORMAL, program);
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(workingFolder).size() >= 2; }, 20000));
    EXPECT_EQ(EventLogLines(tarnix),
              std::vector<std::string>{
                  "Cannot load Zelkor.dll (error 126: " + OneLineSystemText(ERROR_MOD_NOT_FOUND) +
                  "); running without the A/D board."});
    EXPECT_EQ(RowValues(CsvRows(workingFolder).back()), std::vector<std::string>(120, ""));
    EXPECT_EQ(tarnix.Close(), 0u);
    EXPECT_EQ(trace.Lines(), std::vector<std::string>{}) << "the planted library was called";
}

// The simulated board's library in the system folder for the life of the
// guard, where a board maker's installer puts its library.
class LibraryInTheSystemFolder {
public:
    LibraryInTheSystemFolder() {
        char folder[MAX_PATH];
        GetSystemDirectoryA(folder, MAX_PATH);
        path_ = std::string(folder) + "\\Zelkor.dll";
        placed_ = CopyFileA(WindowsPath(SIMULATED_ZELKOR_DLL).c_str(), path_.c_str(), TRUE) != 0;
    }
    ~LibraryInTheSystemFolder() {
        if (placed_) {
            DeleteFileA(path_.c_str());
        }
    }
    LibraryInTheSystemFolder(const LibraryInTheSystemFolder&) = delete;
    LibraryInTheSystemFolder& operator=(const LibraryInTheSystemFolder&) = delete;

    // False when one was there already (it is left alone) or it cannot be written.
    bool Placed() const { return placed_; }

private:
    std::string path_;
    bool placed_ = false;
};

TEST(LibrarySearch, TheLibraryInTheSystemFolderIsLoaded) {
    LibraryInTheSystemFolder library;
    ASSERT_TRUE(library.Placed());
    TempFolder folder;
    const std::string program = InstallProgram(folder, nullptr);
    BoardTrace trace(folder);
    TarnixProcess tarnix("/I=1", folder.Path(), SW_SHOWNORMAL, program);
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 2; }, 20000));
    EXPECT_EQ(Text(tarnix.Control(LogButton)), "Event Log");
    EXPECT_NE(RowValues(CsvRows(folder).back())[0], "");
    EXPECT_EQ(tarnix.Close(), 0u);
    ASSERT_FALSE(trace.Lines().empty());
    EXPECT_EQ(trace.Lines().front(), "PickBoard -2 -> 0");
}

// A command file run by the system's command interpreter, without a console
// window; ended by force if it still runs at the end, and the programs it
// started with it.
class CommandFile {
public:
    CommandFile(const std::string& path, const std::string& arguments, const std::string& folder) {
        std::string commandLine = "cmd.exe /c \"" + path + "\" " + arguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                            nullptr, folder.c_str(), &startup, &info_)) {
            throw std::runtime_error("cannot run " + path);
        }
    }
    ~CommandFile() {
        if (Running()) {
            TerminateProcess(info_.hProcess, 99);
            WaitForSingleObject(info_.hProcess, 10000);
            if (HWND program = FindWindowA("TMainForm", nullptr)) {
                DWORD id = 0;
                GetWindowThreadProcessId(program, &id);
                const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
                PostMessageA(program, WM_CLOSE, 0, 0);
                if (process != nullptr) {
                    if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) {
                        TerminateProcess(process, 99);
                    }
                    CloseHandle(process);
                }
            }
        }
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
    }
    CommandFile(const CommandFile&) = delete;
    CommandFile& operator=(const CommandFile&) = delete;

    bool Running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }
    DWORD ExitCode() const {
        DWORD code = 0;
        GetExitCodeProcess(info_.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION info_ = {};
};

TEST(RestartRecipe, StartsTheProgramAgainAfterAFaultAndEndsWithIt) {
    TempFolder folder;
    InstallProgram(folder, MISBEHAVING_ZELKOR_DLL);
    const std::string recipe = folder.File("keep-tarnix-running.cmd");
    ASSERT_TRUE(CopyFileA(WindowsPath(RESTART_RECIPE).c_str(), recipe.c_str(), FALSE));
    Misbehaviour faultOnce("fault-once");

    CommandFile keepRunning(recipe, "/I=1", folder.Path());

    // The first run faults in its third poll, after two rows; a third row
    // comes from the run the recipe started after it.
    const bool restarted =
        WaitFor([&] { return CsvRows(folder).size() >= 3 || !keepRunning.Running(); }, 60000);
    HWND mainWindow = nullptr;
    WaitFor([&] { return (mainWindow = FindWindowA("TMainForm", nullptr)) != nullptr; }, 20000);
    EXPECT_TRUE(restarted);
    EXPECT_NE(GetFileAttributesA(folder.File("fault-once.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(AllKnownReadings(CsvRows(folder)));

    // Closed as usual, the program is not started again.
    ASSERT_NE(mainWindow, nullptr);
    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !keepRunning.Running(); }, 20000));
    EXPECT_EQ(keepRunning.ExitCode(), 0u);
}

}  // namespace
}  // namespace tarnix::test
