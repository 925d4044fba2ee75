// The whole program from outside with command lines a user could mistype:
// what the interval becomes and what the event log says, never a crash.
#include <windows.h>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tarnix::test
