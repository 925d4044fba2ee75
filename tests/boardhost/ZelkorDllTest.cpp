// The binding to Zelkor.dll and the board control, run against the simulated
// board's Zelkor.dll found through the normal DLL search (the test runs in the
// build folder, where the library is built beside tarnix.exe).
#include "boardhost/ZelkorDll.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardControl.h"
#include "common/LoadedModule.h"
#include "measurement/Readings.h"
#include "measurement/Sensors.h"
#include "support/ReportedLines.h"

namespace tarnix {
namespace {

using Lines = std::vector<std::string>;

constexpr char StartBlockHex[] = "070207070707070707070707070707070014F00170";
// The block of a pass with byte 20 as given.
std::string PassBlockHex(const char* byte20) {
    return std::string("070207070707070707070707070707070014F001") + byte20;
}

const std::string ReadingLine = " reading A/D; reinitializing...";
const std::string ConfiguringLine =
    " configuring A/D; please hotplug the device; Tarnix keeps looking for it.";
const std::string FailedLine =
    "Failed to reinitialize, please hotplug the device; Tarnix keeps looking for it.";

// Start-up's time on the steady clock; these tests never wait a minute.
constexpr std::chrono::milliseconds Start{0};

// A fresh folder under the system's temporary folder, removed with its files.
class TempFolder {
public:
    TempFolder() {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        static int counter = 0;
        path_ = std::string(base) + "tarnix_zelkor_" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(++counter) + "\\";
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempFolder() {
        WIN32_FIND_DATAA found;
        const HANDLE find = FindFirstFileA((path_ + "*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                DeleteFileA((path_ + found.cFileName).c_str());
            } while (FindNextFileA(find, &found));
            FindClose(find);
        }
        RemoveDirectoryA(path_.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Sets a process environment variable for the life of the guard.
class Environment {
public:
    Environment(const char* name, const std::string& value) : name_(name) {
        SetEnvironmentVariableA(name, value.c_str());
    }
    ~Environment() { SetEnvironmentVariableA(name_, nullptr); }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    const char* name_;
};

// Makes folder the current directory for the life of the guard.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& folder) {
        GetCurrentDirectoryA(MAX_PATH, previous_);
        SetCurrentDirectoryA(folder.c_str());
    }
    ~CurrentDirectory() { SetCurrentDirectoryA(previous_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    char previous_[MAX_PATH];
};

Lines FileLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Lines lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

Lines ReleasesAllBut(int index) {
    Lines lines;
    for (int i = 0; i < 32; ++i) {
        if (i != index) {
            lines.push_back(std::string("ReleaseBoard ") + std::to_string(i));
        }
    }
    return lines;
}

Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One run of the simulated board: its script (if any) and trace in a temporary
// folder, named in ZELKOR_SIM and ZELKOR_SIM_TRACE before the library loads.
class SimulatedBoard : public ::testing::Test {
protected:
    void TearDown() override {
        // Every binding frees the library, so the next test's board starts afresh.
        EXPECT_EQ(GetModuleHandleA("Zelkor.dll"), nullptr);
    }

    void Script(const std::string& text) {
        const std::string path = folder_.Path() + "board.txt";
        std::ofstream(path, std::ios::binary) << text;
        script_.emplace("ZELKOR_SIM", path);
    }

    Lines Trace() const { return FileLines(tracePath_); }

    TempFolder folder_;
    std::string tracePath_ = folder_.Path() + "trace.txt";
    Environment trace_{"ZELKOR_SIM_TRACE", tracePath_};
    std::optional<Environment> script_;
};

TEST_F(SimulatedBoard, DemoBoardFillsAllWordsWithPlausibleReadings) {
    testing::ReportedLines log;
    ZelkorDll dll(log);
    BoardControl board(dll, log);
    board.Open(Start);
    EXPECT_EQ(board.BoardIndex(), 0);
    ScanWords words;
    ASSERT_EQ(board.ReadAllChannels(words, Start), 0u);
    for (int w = 0; w < ScanWordCount; ++w) {
        EXPECT_NE(words[w], 0) << "word " << w;
    }
    const Readings readings = ConvertScan(words);
    int open = 0;
    for (double r : readings) {
        if (IsNoReading(r)) {
            ++open;
        } else {
            EXPECT_GT(r, 60.0);
            EXPECT_LT(r, 1600.0);
        }
    }
    EXPECT_EQ(open, 3);
    EXPECT_TRUE(log.Lines().empty());

    Lines expected = Lines{"PickBoard -2 -> 0"} + ReleasesAllBut(0) +
                     Lines{std::string("WriteAdcSetup 0 ") + StartBlockHex + " -> 0"};
    for (const char* byte20 : {"10", "32", "54", "76"}) {
        expected.push_back("WriteAdcSetup 0 " + PassBlockHex(byte20) + " -> 0");
        expected.push_back("ReadAdcScan 0 -> 0");
    }
    EXPECT_EQ(Trace(), expected);
}

TEST_F(SimulatedBoard, ScriptedWordsArriveAtTheirChannels) {
    std::string script;
    for (int ch = 0; ch < 128; ++ch) {
        script += "word " + std::to_string(ch) + " " + std::to_string(30000 + 17 * ch) + "\n";
    }
    Script(script);
    testing::ReportedLines log;
    ZelkorDll dll(log);
    BoardControl board(dll, log);
    board.Open(Start);
    ScanWords words;
    ASSERT_EQ(board.ReadAllChannels(words, Start), 0u);
    for (int w = 0; w < ScanWordCount; ++w) {
        EXPECT_EQ(words[w], 30000 + 17 * w) << "word " << w;
    }
}

TEST_F(SimulatedBoard, AScanFailureIsRecoveredAtTheNewIndex) {
    Script("fail scan 2 1167   # the second scan of the run\nrescan 3\n");
    testing::ReportedLines log;
    ZelkorDll dll(log);
    BoardControl board(dll, log);
    board.Open(Start);
    ASSERT_EQ(board.BoardIndex(), 0);
    ScanWords words;
    EXPECT_EQ(board.ReadAllChannels(words, Start), 1167u);
    EXPECT_EQ(log.Lines(), (Lines{"Error 1167" + ReadingLine, "Reinitialized."}));
    EXPECT_EQ(board.BoardIndex(), 3);

    const Lines trace = Trace();
    const Lines recovery =
        Lines{"WriteAdcSetup 0 " + PassBlockHex("32") + " -> 0", "ReadAdcScan 0 -> 1167",
              "ReleaseBoard 0", "RescanBoards", "PickBoard -2 -> 3"} +
        ReleasesAllBut(3) + Lines{"WriteAdcSetup 3 " + PassBlockHex("32") + " -> 0"};
    ASSERT_GE(trace.size(), recovery.size());
    EXPECT_EQ(Lines(trace.end() - static_cast<std::ptrdiff_t>(recovery.size()), trace.end()),
              recovery);

    // The next poll reads the board at its new index.
    words.fill(0);
    EXPECT_EQ(board.ReadAllChannels(words, Start), 0u);
    EXPECT_NE(words[127], 0);
    EXPECT_EQ(Trace().back(), "ReadAdcScan 3 -> 0");
    EXPECT_EQ(log.Lines(), (Lines{"Error 1167" + ReadingLine, "Reinitialized.",
                                  "A/D read errors ended after 1 poll."}));
}

TEST_F(SimulatedBoard, LostBoardsAndRefusals) {
    struct Case {
        const char* script;
        bool read;
        Lines lines;
        std::int32_t deviceIndex;
    };
    const Case cases[] = {
        {"board none", false, {}, -1},
        {"fail setup 1 13", false, {"Error 13" + ConfiguringLine}, -1},
        {"fail scan 1 5\nrescan none", true, {"Error 5" + ReadingLine, FailedLine}, -1},
        {"fail setup 3 4294967295\nfail setup 4 2147483648",
         true,
         {"Error 4294967295" + ReadingLine, "Error 2147483648" + ConfiguringLine, FailedLine},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        DeleteFileA(tracePath_.c_str());
        Script(c.script);
        testing::ReportedLines log;
        {
            ZelkorDll dll(log);
            BoardControl board(dll, log);
            board.Open(Start);
            if (c.read) {
                ScanWords words;
                EXPECT_NE(board.ReadAllChannels(words, Start), 0u);
            }
            EXPECT_EQ(board.BoardIndex(), c.deviceIndex);
        }
        EXPECT_EQ(log.Lines(), c.lines);
    }
}

TEST_F(SimulatedBoard, NoBoardIsTracedAsAllIndexesReleased) {
    Script("board none\n");
    testing::ReportedLines log;
    ZelkorDll dll(log);
    BoardControl board(dll, log);
    board.Open(Start);
    EXPECT_EQ(board.BoardIndex(), -1);
    EXPECT_EQ(Trace(), Lines{"PickBoard -2 -> -1"} + ReleasesAllBut(-1));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SimulatedBoard, AFaultyOrMissingScriptIsReportedAndFailsTheBoard) {
    struct Case {
        const char* situation;
        const char* script;  // null: the named file does not exist
        std::string traceFirst;
    };
    const Case cases[] = {
        {"unknown directive", "board 0\nbord 1\n",
         "Script error: line 2: unknown directive \"bord\""},
        {"channel out of range", "# pins\nword 128 5\n",
         "Script error: line 2: channel \"128\" is not a number from 0 to 127"},
        {"missing file", nullptr,
         "Script error: cannot read the script file \"" + folder_.Path() + "missing.txt\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        DeleteFileA(tracePath_.c_str());
        if (c.script != nullptr) {
            Script(c.script);
        } else {
            script_.emplace("ZELKOR_SIM", folder_.Path() + "missing.txt");
        }
        testing::ReportedLines log;
        {
            ZelkorDll dll(log);
            BoardControl board(dll, log);
            board.Open(Start);
            EXPECT_EQ(board.BoardIndex(), -1);
        }
        EXPECT_EQ(log.Lines(), Lines{"Error 1610" + ConfiguringLine});
        const Lines trace = FileLines(tracePath_);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.front(), c.traceFirst);
        EXPECT_EQ(trace.back(), "ReleaseBoard 0");
    }
}

// The binding passes only whole blocks and scans; the simulated library
// itself must refuse what another caller could pass, so its entry points are
// called here as they stand.
template <typename Proc>
Proc EntryPoint(HMODULE library, const char* name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

TEST_F(SimulatedBoard, HostileCallsAreRefusedNotCrashed) {
    const LoadedModule library(LoadLibraryA(ZelkorLibraryName));
    ASSERT_TRUE(library);
    const auto pick = EntryPoint<Zelkor_PickBoardProc>(library.Get(), "Zelkor_PickBoard");
    const auto setup = EntryPoint<Zelkor_WriteAdcSetupProc>(library.Get(), "Zelkor_WriteAdcSetup");
    const auto scan = EntryPoint<Zelkor_ReadAdcScanProc>(library.Get(), "Zelkor_ReadAdcScan");
    const auto release = EntryPoint<Zelkor_ReleaseBoardProc>(library.Get(), "Zelkor_ReleaseBoard");
    ASSERT_TRUE(pick && setup && scan && release);
    EXPECT_EQ(pick(-2), 0);
    std::uint8_t block[21] = {};
    std::uint32_t size = 21;
    std::uint32_t shortSize = 3;
    EXPECT_EQ(setup(0, nullptr, &size), 87u);
    EXPECT_EQ(setup(0, block, nullptr), 87u);
    EXPECT_EQ(setup(0, block, &shortSize), 87u);
    EXPECT_EQ(scan(0, nullptr), 87u);
    EXPECT_EQ(scan(7, nullptr), 87u);
    EXPECT_EQ(setup(7, block, &size), 6u);
    EXPECT_EQ(release(-100), 0u);
    EXPECT_EQ(pick(12345), -1);
    const Lines trace = Trace();
    ASSERT_EQ(trace.size(), 9u);
    EXPECT_EQ(trace[1], "WriteAdcSetup 0 block null -> 87");
    EXPECT_EQ(trace[3], "WriteAdcSetup 0 size 3 -> 87");
}

// The binding says why each time it is asked to load; the program's side of
// the board host says it once.
TEST_F(SimulatedBoard, AMissingLibraryIsSaidAndTheBoardControlRunsOn) {
    TempFolder empty;
    const CurrentDirectory inside(empty.Path());
    testing::ReportedLines log;
    ZelkorDll dll(log);
    BoardControl board(dll, log);
    board.Open(Start);
    EXPECT_EQ(board.BoardIndex(), -1);
    EXPECT_FALSE(dll.Load());  // tried again
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[1], log.Lines()[0]);
    const std::string& line = log.Lines()[0];
    EXPECT_EQ(line.rfind("Cannot load Zelkor.dll (error 126", 0), 0u) << line;
    const std::string tail = "); running without the A/D board.";
    ASSERT_GT(line.size(), tail.size());
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
    ScanWords words;
    EXPECT_EQ(board.ReadAllChannels(words, Start), ReadWithoutBoard);
    EXPECT_EQ(dll.PickBoard(-2), -1);
}

TEST_F(SimulatedBoard, AFileThatIsNoLibraryIsNamedInTheReason) {
    TempFolder folder;
    std::ofstream(folder.Path() + "Zelkor.dll", std::ios::binary) << "not a library\r\n";
    const CurrentDirectory inside(folder.Path());
    testing::ReportedLines log;
    ZelkorDll dll(log);
    EXPECT_FALSE(dll.Load());
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0];
    // The system's text for it names the file in an insert, filled in here.
    EXPECT_EQ(line.rfind("Cannot load Zelkor.dll (error 193: ", 0), 0u) << line;
    EXPECT_NE(line.find("Zelkor.dll", 20), std::string::npos) << line;
    EXPECT_EQ(line.find('%'), std::string::npos) << line;
}

TEST_F(SimulatedBoard, MissingEntryPointsAreNamed) {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string partial(exe);
    partial = partial.substr(0, partial.find_last_of("\\/") + 1) + "zelkor_partial.dll";
    TempFolder folder;
    ASSERT_TRUE(CopyFileA(partial.c_str(), (folder.Path() + "Zelkor.dll").c_str(), FALSE))
        << partial;
    const CurrentDirectory inside(folder.Path());
    testing::ReportedLines log;
    {
        ZelkorDll dll(log);
        BoardControl board(dll, log);
        board.Open(Start);
        EXPECT_EQ(board.BoardIndex(), -1);
        EXPECT_EQ(dll.PickBoard(-2), -1);  // the two it has are not used either
    }
    EXPECT_EQ(log.Lines(),
              Lines{"Zelkor.dll lacks the entry points Zelkor_WriteAdcSetup, Zelkor_ReadAdcScan, "
                    "Zelkor_ReleaseBoard; running without the A/D board."});
}

}  // namespace
}  // namespace tarnix
