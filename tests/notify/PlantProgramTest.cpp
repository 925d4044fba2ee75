// The plant's own program under Wine, stood in for by a probe that writes
// what it was given: the notification in its environment and never on its
// command line, a failing exit code, a run that hangs ended with what it
// started, a program that is not there.
#include "notify/PlantProgram.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/CollectedLines.h"
#include "common/WideText.h"
#include "notify/ProgramWayOut.h"
#include "support/TempFolder.h"

namespace tarnix {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream file(Widened(path, CP_UTF8).c_str(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Never() {
    return false;
}

class PlantProgramTest : public ::testing::Test {
protected:
    PlantProgramTest() {
        CreateDirectoryW(Widened(folder_, CP_UTF8).c_str(), nullptr);
        CopyFileW(Widened(NOTIFY_PROBE, CP_UTF8).c_str(), Widened(program_, CP_UTF8).c_str(),
                  FALSE);
    }

    std::vector<NotificationVariable> Variables(const std::string& event, const std::string& name) {
        Notification n;
        n.event = event;
        n.text = "Alarm: #17 " + name + " is above its high limit.";
        n.station = "Kiln 3";
        n.channel = 17;
        n.name = name;
        return NotificationVariables(n);
    }

    testing::TempFolder temp_;
    // A folder a command line would split and a shell would act on.
    const std::string folder_ = temp_.Path() +
                                "\\Plant & co (\xC3\xB6"
                                "fen) 100%";
    const std::string program_ = folder_ + "\\notify probe.exe";
};

TEST_F(PlantProgramTest, TheNotificationIsInItsEnvironmentAndNeverOnItsCommandLine) {
    const std::string hostile = "x & del * | \"%PATH%\" > nul \xE6\xB8\xA9\xE5\xBA\xA6";
    const ProgramRun run = PlantProgram(program_).Run(Variables("alarm", hostile), Never);
    EXPECT_EQ(run.outcome, ProgramRun::Outcome::Ended) << run.failure;
    EXPECT_EQ(run.exitCode, 0u);
    const std::string out = ReadAll(folder_ + "\\probe-out.txt");
    EXPECT_NE(out.find("COMMANDLINE=\"" + program_ + "\"\n"), std::string::npos) << out;
    EXPECT_NE(out.find("TARNIX_EVENT=alarm\n"), std::string::npos) << out;
    EXPECT_NE(out.find("TARNIX_NAME=" + hostile + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("TARNIX_CHANNEL=17\n"), std::string::npos) << out;
    EXPECT_NE(out.find("TARNIX_USER=\n"), std::string::npos) << out;
}

// A variable of Tarnix's own environment by one of the names, in any case,
// is replaced, never handed on beside the notification's.
TEST_F(PlantProgramTest, ReplacesTheNamesInTarnixsOwnEnvironment) {
    SetEnvironmentVariableW(L"tarnix_user", L"left over");
    const std::wstring block = EnvironmentWith(Variables("alarm", "Kiln"));
    SetEnvironmentVariableW(L"tarnix_user", nullptr);
    int users = 0;
    for (const wchar_t* entry = block.c_str(); *entry != L'\0'; entry += wcslen(entry) + 1) {
        users += _wcsnicmp(entry, L"TARNIX_USER=", 12) == 0;
        EXPECT_NE(std::wstring(entry), L"tarnix_user=left over");
    }
    EXPECT_EQ(users, 1);
    EXPECT_NE(block.find(L"PATH="), std::wstring::npos);
}

TEST_F(PlantProgramTest, AFailingExitCodeIsGivenBack) {
    const ProgramRun run = PlantProgram(program_).Run(Variables("fail", "Kiln"), Never);
    EXPECT_EQ(run.outcome, ProgramRun::Outcome::Ended);
    EXPECT_EQ(run.exitCode, 3u);
}

// A program that runs too long is ended with everything it started.
TEST_F(PlantProgramTest, ARunThatLastsTooLongIsEndedWithWhatItStarted) {
    const ProgramRun run = PlantProgram(program_, std::chrono::milliseconds(3000))
                               .Run(Variables("hang", "Kiln"), Never);
    EXPECT_EQ(run.outcome, ProgramRun::Outcome::TooLong);
    const std::string pid = ReadAll(folder_ + "\\child.pid");
    ASSERT_FALSE(pid.empty());
    const HANDLE child = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(pid)));
    if (child != nullptr) {
        EXPECT_EQ(WaitForSingleObject(child, 5000), WAIT_OBJECT_0) << "the child runs on";
        CloseHandle(child);
    }
    // Closing Tarnix ends a run at once.
    const auto started = GetTickCount64();
    const ProgramRun stopped = PlantProgram(program_).Run(
        Variables("hang", "Kiln"), [&] { return GetTickCount64() - started > 500; });
    EXPECT_EQ(stopped.outcome, ProgramRun::Outcome::Stopped);
    EXPECT_LT(GetTickCount64() - started, 10'000u);
}

TEST_F(PlantProgramTest, AProgramThatIsNotThereIsNotStarted) {
    const ProgramRun run =
        PlantProgram(folder_ + "\\missing.exe").Run(Variables("alarm", "Kiln"), Never);
    EXPECT_EQ(run.outcome, ProgramRun::Outcome::NotStarted);
    EXPECT_FALSE(run.failure.empty());
}

// The command interpreter expands %…% even in quotes: a script whose path
// holds a percent sign is not run at all (the manual's example script shows
// a script taking the values as text).
TEST_F(PlantProgramTest, AScriptWhosePathHoldsAPercentSignIsNotRun) {
    const std::string script = folder_ + "\\notify.cmd";
    std::ofstream(Widened(script, CP_UTF8).c_str()) << "@exit /b 0\r\n";
    const ProgramRun run = PlantProgram(script).Run(Variables("alarm", "Kiln"), Never);
    EXPECT_EQ(run.outcome, ProgramRun::Outcome::NotStarted);
    EXPECT_EQ(run.failure, "a script whose path holds \"%\" is not run");
}

// Through the sender: a failing exit code is said once, however many runs
// fail, and once when a run succeeds again; each notification runs once.
TEST_F(PlantProgramTest, AFailingProgramIsSaidOncePerIncident) {
    constexpr std::chrono::milliseconds Pauses[] = {std::chrono::milliseconds(10)};
    CollectedLines lines;
    {
        NotificationSender sender(std::make_unique<ProgramWayOut>(PlantProgram(program_)), lines,
                                  Pauses);
        for (const char* event : {"fail", "fail", "alarm"}) {
            Notification n;
            n.event = event;
            sender.Add(n);
        }
        for (int k = 0; k < 500 && sender.Waiting() > 0; ++k) {
            Sleep(10);
        }
        EXPECT_EQ(sender.Waiting(), 0u);
    }
    const std::string name = "the program " + CodePageText(program_);
    EXPECT_EQ(lines.Take(),
              (std::vector<std::string>{"Notifications: " + name + " ended with exit code 3.",
                                        "Notifications: " + name + " works again."}));
    EXPECT_NE(ReadAll(folder_ + "\\probe-out.txt").find("TARNIX_EVENT=alarm\n"), std::string::npos);
}

// The manual's example script, as the manual prints it: every value it is
// handed stays text in its log and its message.
TEST_F(PlantProgramTest, TheManualsExampleScriptKeepsEveryValueText) {
    const std::string manual = ReadAll(TARNIX_MANUAL);
    const std::size_t start = manual.find("```bat\n");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = manual.find("```", start + 7);
    std::string script;
    for (const char c : manual.substr(start + 7, end - start - 7)) {
        script += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const std::string plain = temp_.Path() + "\\Plant & co";
    CreateDirectoryW(Widened(plain, CP_UTF8).c_str(), nullptr);
    std::ofstream(Widened(plain + "\\tell.cmd", CP_UTF8).c_str(), std::ios::binary) << script;
    Notification n;
    n.event = "alarm";
    n.text = "Alarm: #17 x & echo pwned> pwned.txt | ^ %PATH% is above its high limit.";
    n.station = "Kiln <3>";
    n.time = {2026, 12, 18, 3, 14, 9};
    n.channel = 17;
    n.name = "x & echo pwned> pwned.txt | ^ %PATH%";
    const ProgramRun run = PlantProgram(plain + "\\tell.cmd").Run(NotificationVariables(n), Never);
    EXPECT_EQ(run.outcome, ProgramRun::Outcome::Ended) << run.failure;
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(ReadAll(plain + "\\notifications.log"),
              "2026-12-18T03:14:09+00:00 Kiln <3> alarm: " + n.text + "\r\n");
    EXPECT_EQ(ReadAll(plain + "\\message.txt"), n.text + "\r\n");
    EXPECT_EQ(GetFileAttributesW(Widened(plain + "\\pwned.txt", CP_UTF8).c_str()),
              INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace tarnix
