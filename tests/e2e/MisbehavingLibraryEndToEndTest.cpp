// The whole program with board libraries that misbehave as faulty USB drivers'
// libraries do (MisbehavingZelkor.cpp), and with a library where none may be
// loaded from: the library's host fails, is started again and the program
// goes on, its windows, DDE links and rows untouched; the program itself
// ended from outside is started again by its restart recipe.
#include <windows.h>

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/KnownWords.h"
#include "e2e/SystemText.h"
#include "support/DdeClientProcess.h"
#include "support/DdeConversationRecords.h"
#include "support/ProgramOutputs.h"

#ifndef MISBEHAVING_ZELKOR_DLL
#error "MISBEHAVING_ZELKOR_DLL names the test's board library"
#endif
#ifndef SIMULATED_ZELKOR_DLL
#error "SIMULATED_ZELKOR_DLL names the simulated board's library"
#endif
#ifndef PARTIAL_ZELKOR_DLL
#error "PARTIAL_ZELKOR_DLL names a library with two of the five entry points"
#endif
#ifndef RESTART_RECIPE
#error "RESTART_RECIPE names the restart recipe the package carries"
#endif

namespace tarnix::test {
namespace {

std::string WindowsPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// A copy of tarnix.exe and its board host in folder, with library (if any)
// beside them as Zelkor.dll; the copy's path.
std::string InstallProgram(const TempFolder& folder, const char* library) {
    const std::string program = folder.File("tarnix.exe");
    EXPECT_TRUE(CopyFileA(TarnixProgramPath().c_str(), program.c_str(), FALSE));
    EXPECT_TRUE(
        CopyFileA(BoardHostProgramPath().c_str(), folder.File("tarnix-board.exe").c_str(), FALSE));
    if (library != nullptr) {
        EXPECT_TRUE(
            CopyFileA(WindowsPath(library).c_str(), folder.File("Zelkor.dll").c_str(), FALSE));
    }
    return program;
}

// What the test library does wrong in the programs started while it lives,
// and whether only once in a folder.
class Misbehaviour {
public:
    explicit Misbehaviour(const char* what, bool once = false) {
        SetEnvironmentVariableA("MISBEHAVING_ZELKOR", what);
        SetEnvironmentVariableA("MISBEHAVING_ZELKOR_ONCE", once ? "1" : nullptr);
    }
    ~Misbehaviour() {
        SetEnvironmentVariableA("MISBEHAVING_ZELKOR", nullptr);
        SetEnvironmentVariableA("MISBEHAVING_ZELKOR_ONCE", nullptr);
    }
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

// The board hosts the program started: the processes named tarnix-board.exe
// whose parent it is.
std::vector<DWORD> BoardHosts(DWORD program) {
    std::vector<DWORD> hosts;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (entry.th32ParentProcessID == program &&
            lstrcmpiA(entry.szExeFile, "tarnix-board.exe") == 0) {
            hosts.push_back(entry.th32ProcessID);
        }
    }
    CloseHandle(snapshot);
    return hosts;
}

void EndProcess(DWORD id, UINT exitCode) {
    const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    ASSERT_NE(process, nullptr);
    TerminateProcess(process, exitCode);
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
}

// The rows' values, each row's readings known or none.
std::string RowKinds(const std::vector<std::string>& rows) {
    const std::vector<std::string> none(120, "");
    std::string kinds;
    for (const std::string& row : rows) {
        const std::vector<std::string> values = RowValues(row);
        kinds += values == KnownWordsReadings() ? 'R' : values == none ? '-' : '?';
    }
    return kinds;
}

const std::string AnswersAgain = "The board library answers again after ";

// The event log of a host that failed once: why, and that the library answers again.
void ExpectFailureAndReturn(TarnixProcess& tarnix, const std::string& failure) {
    const std::vector<std::string> lines = EventLogLines(tarnix);
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], failure);
    EXPECT_EQ(lines[1].substr(0, AnswersAgain.size()), AnswersAgain) << lines[1];
}

TEST(MisbehavingLibrary, AFaultEndsOnlyTheLibrarysHostWhichIsStartedAgain) {
    const struct {
        const char* misbehaviour;
        const char* code;
    } cases[] = {
        {"null-write", "0xC0000005"},  // an access violation
        {"raise", "0xE06D7363"},       // another compiler's C++ exception
        {"smash", "0xC0000005"},       // writing on until memory ends
        {"abort", "0x00000003"},
    };
    // All at once: each program takes a while to start under Wine.
    std::vector<std::unique_ptr<TempFolder>> folders;
    std::vector<std::unique_ptr<TarnixProcess>> programs;
    for (const auto& c : cases) {
        folders.push_back(std::make_unique<TempFolder>());
        const std::string program = InstallProgram(*folders.back(), MISBEHAVING_ZELKOR_DLL);
        Misbehaviour misbehaviour(c.misbehaviour, true);
        programs.push_back(std::make_unique<TarnixProcess>("/I=1", folders.back()->Path(),
                                                           SW_SHOWNORMAL, program));
    }
    // A hot link on the first program, through the fault.
    programs.front()->WaitForStartUp();
    DdeClientProcess client;
    ASSERT_TRUE(client.Start({"connect", "Tarnix", "Readings", "hot", "T5", "13",  //
                              "signal", client.Event("linked"), "advised", "8"}));
    ASSERT_TRUE(client.AwaitEvent("linked"));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].misbehaviour);
        TarnixProcess& tarnix = *programs[i];
        const TempFolder& folder = *folders[i];
        // The third poll's scan faulted; the rows go on, with readings again
        // within two polls of the restart.
        ASSERT_TRUE(
            WaitFor([&] { return CsvRows(folder).size() >= 7 || !tarnix.Running(); }, 60000));
        ASSERT_TRUE(tarnix.Running());
        const std::string kinds = RowKinds(CsvRows(folder));
        EXPECT_EQ(kinds.substr(0, 2), "RR") << kinds;
        EXPECT_NE(kinds.find("R", 2), std::string::npos) << kinds;
        EXPECT_LE(kinds.find("R", 2), 5u) << kinds;
        EXPECT_EQ(kinds.find('?'), std::string::npos) << kinds;
        ExpectFailureAndReturn(tarnix, std::string("The board library ended with code ") +
                                           cases[i].code + "; it is started again.");
        EXPECT_EQ(BoardHosts(tarnix.ProcessId()).size(), 1u);
    }
    // The link kept its conversation: eight advises, the last with a reading.
    const testing::Records records = client.Finish();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.back(), testing::Ok("advised", "8"));
    EXPECT_EQ(records[records.size() - 2].data, testing::Utf16(KnownWordsReadings()[5]));
    EXPECT_EQ(DialogsAboutTheProgram(), std::vector<std::string>{});
    for (auto& program : programs) {
        EXPECT_EQ(program->Close(), 0u);
    }
}

// How long the program's main window takes to answer a message.
std::chrono::milliseconds AnswerTime(HWND window) {
    const auto start = std::chrono::steady_clock::now();
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

TEST(MisbehavingLibrary, ALibraryThatBlocksStopsNeitherTheWindowNorDdeNorTheRows) {
    TempFolder folder;
    const std::string program = InstallProgram(folder, MISBEHAVING_ZELKOR_DLL);
    Misbehaviour block("block", true);
    TarnixProcess tarnix("/I=1", folder.Path(), SW_SHOWNORMAL, program);
    tarnix.WaitForStartUp();
    DdeClientProcess client;
    ASSERT_TRUE(client.Start({"connect", "Tarnix", "Readings", "hot", "T5", "13",  //
                              "signal", client.Event("linked"), "advised", "12"}));
    ASSERT_TRUE(client.AwaitEvent("linked"));
    // The third poll blocks: while it does, the window answers at once.
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 3; }, 30000));
    std::chrono::milliseconds slowest{0};
    for (int sample = 0; sample < 40; ++sample) {
        slowest = std::max(slowest, AnswerTime(tarnix.MainWindow()));
        WaitFor([] { return false; }, 100);
    }
    EXPECT_LT(slowest.count(), 200);
    // Rows every poll, without readings, and the link advised of each.
    const std::vector<DdeRecord> records = client.Finish();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), testing::Ok("advised", "12"));
    const std::size_t during = CsvRows(folder).size();
    EXPECT_GE(during, 8u);
    // Readings come back by themselves.
    const auto readingsAgain = [&] {
        const std::string kinds = RowKinds(CsvRows(folder));
        return kinds.size() > during + 1 && kinds.substr(kinds.size() - 2) == "RR";
    };
    ASSERT_TRUE(WaitFor(readingsAgain, 60000)) << RowKinds(CsvRows(folder));
    const std::string kinds = RowKinds(CsvRows(folder));
    EXPECT_EQ(kinds.substr(0, 2), "RR") << kinds;
    EXPECT_EQ(kinds.find('?'), std::string::npos) << kinds;
    ExpectFailureAndReturn(tarnix,
                           "The board library has not answered in time; polls go on "
                           "without readings.");
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(MisbehavingLibrary, AHostEndedFromOutsideIsStartedAgain) {
    TempFolder folder;
    ScriptedBoard board(folder, KnownWordsScript());
    TarnixProcess tarnix("/I=1", folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 2; }, 30000));
    const std::vector<DWORD> hosts = BoardHosts(tarnix.ProcessId());
    ASSERT_EQ(hosts.size(), 1u);
    EndProcess(hosts.front(), 1);
    const std::size_t before = CsvRows(folder).size();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= before + 4; }, 30000));
    EXPECT_NE(RowKinds(CsvRows(folder)).rfind('R'), before - 1) << RowKinds(CsvRows(folder));
    EXPECT_EQ(RowKinds(CsvRows(folder)).back(), 'R');
    ExpectFailureAndReturn(tarnix,
                           "The board library ended with code 0x00000001; it is started "
                           "again.");
    const std::vector<DWORD> after = BoardHosts(tarnix.ProcessId());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after.front(), hosts.front());
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(MisbehavingLibrary, NoHostOutlivesAProgramEndedFromOutside) {
    TempFolder folder;
    const std::string program = InstallProgram(folder, MISBEHAVING_ZELKOR_DLL);
    // Its host held in a library call that blocks, and so deaf to its channel.
    Misbehaviour block("block");
    TarnixProcess tarnix("/I=1", folder.Path(), SW_SHOWNORMAL, program);
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 4; }, 30000));
    const std::vector<DWORD> hosts = BoardHosts(tarnix.ProcessId());
    ASSERT_EQ(hosts.size(), 1u);
    const HANDLE host = OpenProcess(SYNCHRONIZE, FALSE, hosts.front());
    ASSERT_NE(host, nullptr);
    EndProcess(tarnix.ProcessId(), 1);
    EXPECT_EQ(WaitForSingleObject(host, 2000), WAIT_OBJECT_0);
    CloseHandle(host);
}

TEST(MisbehavingLibrary, ALibraryInstalledWhileTheProgramRunsIsUsed) {
    TempFolder folder;
    const std::string program = InstallProgram(folder, nullptr);
    ScriptedBoard board(folder, KnownWordsScript());
    TarnixProcess tarnix("/I=1", folder.Path(), SW_SHOWNORMAL, program);
    tarnix.WaitForStartUp();
    const auto start = std::chrono::steady_clock::now();
    WaitFor([] { return false; }, 20000);
    ASSERT_TRUE(CopyFileA(WindowsPath(SIMULATED_ZELKOR_DLL).c_str(),
                          folder.File("Zelkor.dll").c_str(), FALSE));
    ASSERT_TRUE(WaitFor([&] { return RowKinds(CsvRows(folder)).back() == 'R'; }, 60000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(70));
    EXPECT_EQ(EventLogLines(tarnix),
              (std::vector<std::string>{
                  "Cannot load Zelkor.dll (error 126: " + OneLineSystemText(ERROR_MOD_NOT_FOUND) +
                      "); running without the A/D board.",
                  "A/D board found; reinitialized."}));
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(MisbehavingLibrary, ALibraryWithoutAllFiveCallsIsSaidOnce) {
    TempFolder folder;
    const std::string program = InstallProgram(folder, PARTIAL_ZELKOR_DLL);
    TarnixProcess tarnix("/I=1", folder.Path(), SW_SHOWNORMAL, program);
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 3; }, 30000));
    EXPECT_EQ(EventLogLines(tarnix),
              (std::vector<std::string>{"Zelkor.dll lacks the entry points Zelkor_WriteAdcSetup, "
                                        "Zelkor_ReadAdcScan, Zelkor_ReleaseBoard; running "
                                        "without the A/D board."}));
    EXPECT_EQ(RowKinds(CsvRows(folder)), std::string(CsvRows(folder).size(), '-'));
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

// The restart recipe run as the Startup shortcut runs it; ended by force if
// it still runs at the end, and the program it started with it.
class RestartRecipe {
public:
    RestartRecipe(const std::string& path, const std::string& arguments,
                  const std::string& folder) {
        std::string commandLine = "\"" + path + "\" " + arguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            folder.c_str(), &startup, &info_)) {
            throw std::runtime_error("cannot run " + path);
        }
    }
    ~RestartRecipe() {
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
    RestartRecipe(const RestartRecipe&) = delete;
    RestartRecipe& operator=(const RestartRecipe&) = delete;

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
    InstallProgram(folder, SIMULATED_ZELKOR_DLL);
    ScriptedBoard board(folder, KnownWordsScript());
    const std::string recipe = folder.File("keep-tarnix-running.exe");
    ASSERT_TRUE(CopyFileA(WindowsPath(RESTART_RECIPE).c_str(), recipe.c_str(), FALSE));

    RestartRecipe keepRunning(recipe, "/I=1", folder.Path());

    // The first run ends as a fault ends it, after two rows; a row more comes
    // from the run the recipe started after it.
    HWND first = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (first = FindWindowA("TMainForm", nullptr)) != nullptr; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 2; }, 30000));
    DWORD firstId = 0;
    GetWindowThreadProcessId(first, &firstId);
    EndProcess(firstId, 0xC0000005);
    const std::size_t before = CsvRows(folder).size();
    const bool restarted =
        WaitFor([&] { return CsvRows(folder).size() > before || !keepRunning.Running(); }, 60000);
    HWND mainWindow = nullptr;
    WaitFor([&] { return (mainWindow = FindWindowA("TMainForm", nullptr)) != nullptr; }, 20000);
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(AllKnownReadings(CsvRows(folder)));

    // Closed as usual, the program is not started again.
    ASSERT_NE(mainWindow, nullptr);
    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !keepRunning.Running(); }, 20000));
    EXPECT_EQ(keepRunning.ExitCode(), 0u);
}

}  // namespace
}  // namespace tarnix::test
