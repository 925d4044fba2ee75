// The whole program with board libraries that misbehave as faulty USB drivers'
// libraries do (MisbehavingZelkor.cpp): the program goes on where it can.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/KnownWords.h"
#include "support/ProgramOutputs.h"

#ifndef MISBEHAVING_ZELKOR_DLL
#error "MISBEHAVING_ZELKOR_DLL names the test's board library"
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

}  // namespace
}  // namespace tarnix::test
