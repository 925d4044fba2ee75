// The whole program from outside with command lines a user could mistype:
// what the interval becomes and what the event log says, never a crash.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "support/ProgramOutputs.h"

namespace tarnix::test {
namespace {

std::string InvalidLine(const std::string& value) {
    return "Error: Invalid interval \"" + value + "\" on the command line.";
}

struct CommandLineCase {
    std::string arguments;
    std::string edit;
    std::string label;
    std::vector<std::string> log;
};

TEST(EndToEnd, TakesOrRefusesBadCommandLines) {
    const std::string manyDigits(20000, '9');
    const std::string longName = "/" + std::string(30000, 'I') + "=5";
    // Windows-1252: an e with an acute accent, a degree sign, a pound sign.
    const std::string accented = "\xE9\xB0\xA3";
    const CommandLineCase cases[] = {
        {"/I=", "10", "Every 10sec", {InvalidLine("")}},
        {"/I", "10", "Every 10sec", {InvalidLine("")}},
        {"/I=abc /I=30", "30", "Every 30sec", {InvalidLine("abc")}},
        {"/I=30 /I=abc", "10", "Every 10sec", {InvalidLine("abc")}},
        {"//I=30", "10", "Every 10sec", {}},
        {"/i=30 -I=30", "10", "Every 10sec", {}},
        {"/I=$1E", "$1E", "Every 30sec", {}},
        {"I=0x1E", "0x1E", "Every 30sec", {}},
        {"/I=-0x1E", "10", "Every 10sec", {InvalidLine("-0x1E")}},
        {"/I=" + manyDigits, "10", "Every 10sec", {InvalidLine(manyDigits)}},
        {longName, "10", "Every 10sec", {}},
        {"/I=" + accented, "10", "Every 10sec", {InvalidLine(accented)}},
        {"/" + accented + "=30", "10", "Every 10sec", {}},
        {"\"/I=\t 7 \t\"", "7", "Every 7sec", {}},
    };
    // All at once: each program takes a while to start under Wine.
    std::vector<std::unique_ptr<TempFolder>> folders;
    std::vector<std::unique_ptr<TarnixProcess>> programs;
    for (const CommandLineCase& c : cases) {
        folders.push_back(std::make_unique<TempFolder>());
        programs.push_back(std::make_unique<TarnixProcess>(c.arguments, folders.back()->Path()));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const CommandLineCase& c = cases[i];
        const std::string shown = c.arguments.substr(0, 40);
        TarnixProcess& tarnix = *programs[i];
        tarnix.WaitForStartUp();
        EXPECT_EQ(EditText(tarnix.Control(IntervalEdit)), c.edit) << shown;
        EXPECT_EQ(Text(tarnix.Control(IntervalLabel)), c.label) << shown;
        PostMessageA(tarnix.Control(LogButton), BM_CLICK, 0, 0);
        HWND logForm = tarnix.WaitForOtherWindow("TLogForm", 10000);
        ASSERT_NE(logForm, nullptr) << shown;
        EXPECT_EQ(LogLines(logForm), c.log) << shown;
        EXPECT_EQ(tarnix.Close(), 0u) << shown;
    }
}

// The event record: every line of the event log, with its date and time, in
// the month's file beside the hourly files, across a restart; a last line cut
// by a power cut is kept as it is and the next one starts a line of its own.
TEST(EndToEnd, RecordsEveryEventLogLineWithItsTimeAcrossARestart) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        TempFolder folder;
        SYSTEMTIME start;
        GetLocalTime(&start);
        char name[48];
        std::snprintf(name, sizeof name, "Tarnix events %.4d.%.2d.csv", start.wYear, start.wMonth);
        const std::string cut = "\"Time\",\"Event\"\r\n2000-01-01 00:00:00,Reini";
        {
            const HANDLE file = CreateFileA(folder.File(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            DWORD written = 0;
            WriteFile(file, cut.data(), static_cast<DWORD>(cut.size()), &written, nullptr);
            CloseHandle(file);
        }

        std::vector<std::string> said;
        std::vector<std::string> shown;  // with the times the window shows
        for (const char* value : {"abc", "x,y"}) {
            TarnixProcess tarnix(std::string("/I=") + value, folder.Path());
            tarnix.WaitForStartUp();
            const std::vector<std::string> lines = EventLogLines(tarnix);
            said.insert(said.end(), lines.begin(), lines.end());
            const std::vector<std::string> timed =
                ShownLogLines(tarnix.WaitForOtherWindow("TLogForm", 10000));
            shown.insert(shown.end(), timed.begin(), timed.end());
            EXPECT_EQ(tarnix.Close(), 0u);
        }
        SYSTEMTIME end;
        GetLocalTime(&end);
        if (end.wMonth != start.wMonth) {
            continue;
        }
        ASSERT_EQ(said, (std::vector<std::string>{InvalidLine("abc"), InvalidLine("x,y")}));
        ASSERT_EQ(shown.size(), 2u);
        const std::string record = ReadWholeFile(folder.File(name));
        ASSERT_EQ(record.rfind(cut + "\r\n", 0), 0u) << record;
        // "2024-03-07 09:15:02," and the line, in quotes where it holds a
        // comma or a quote, inner quotes doubled.
        const std::string rest = record.substr(cut.size() + 2);
        const std::vector<std::string> texts = {
            "\"Error: Invalid interval \"\"abc\"\" on the command line.\"",
            "\"Error: Invalid interval \"\"x,y\"\" on the command line.\""};
        char month[16];
        std::snprintf(month, sizeof month, "%.4d-%.2d-", start.wYear, start.wMonth);
        std::size_t at = 0;
        for (std::size_t k = 0; k < texts.size(); ++k) {
            const std::string& text = texts[k];
            const std::size_t lineEnd = rest.find("\r\n", at);
            ASSERT_NE(lineEnd, std::string::npos) << rest;
            const std::string line = rest.substr(at, lineEnd - at);
            ASSERT_GT(line.size(), 20u) << line;
            EXPECT_EQ(line.substr(0, 8), month) << line;
            EXPECT_EQ(line.substr(10, 1) + line.substr(13, 1) + line.substr(16, 1), " ::") << line;
            EXPECT_EQ(line.substr(19), "," + text) << line;
            // The time the window shows first is the time recorded.
            EXPECT_EQ(shown[k], line.substr(11, 8) + "  " + said[k]) << line;
            at = lineEnd + 2;
        }
        EXPECT_EQ(at, rest.size()) << rest;
        return;
    }
    FAIL() << "the month changed twice while the programs ran";
}

}  // namespace
}  // namespace tarnix::test
