// The trend window of the running program, opened as a user opens it: a click
// on a bar, a Ctrl+click for a second channel, the 24-hour span and "Save CSV…"
// through the save dialog. The saved file must hold the readings of the hourly
// files, those of an earlier run's file included.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/LocalSeconds.h"
#include "e2e/KnownWords.h"
#include "recording/CsvText.h"
#include "support/ProgramOutputs.h"

namespace tarnix::test {
namespace {

// "2024-03-07 09:15:00", as the saved trend writes a poll's time.
std::string TimeText(LocalSeconds seconds) {
    const LocalTime t = ToLocalTime(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

// A data line of an hourly file whose channel 17 and 18 read as given and
// every other channel as the known-words board does.
std::string EarlierRow(LocalSeconds time, const std::string& t17, const std::string& t18) {
    std::vector<std::string> values = KnownWordsReadings();
    values[17] = t17;
    values[18] = t18;
    std::string row = CsvTimeText(ToLocalTime(time));
    for (const std::string& value : values) {
        AddCsvField(row, value);
    }
    return row + "\r\n";
}

void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The rows of every hourly file in folder by their date and time: "T17,T18".
std::map<std::string, std::string> HourlyChannels17And18(const TempFolder& folder) {
    std::map<std::string, std::string> rows;
    for (const std::string& name : folder.Files()) {
        int year = 0, month = 0, day = 0, hour = 0;
        if (std::sscanf(name.c_str(), "Tarnix TC %4d.%2d.%2d %2d.csv", &year, &month, &day,
                        &hour) != 4) {
            continue;
        }
        const std::string content = ReadWholeFile(folder.File(name));
        for (std::size_t at = content.find("\r\n");
             at != std::string::npos && at + 2 < content.size();) {
            const std::size_t end = content.find("\r\n", at + 2);
            if (end == std::string::npos) {
                break;
            }
            const std::string row = content.substr(at + 2, end - at - 2);
            at = end;
            const std::vector<std::string> values = RowValues(row);
            char date[16];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d ", year, month, day);
            rows[date + row.substr(0, 8)] = values.at(17) + "," + values.at(18);
        }
    }
    return rows;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(text.substr(at, end - at));
    }
    EXPECT_EQ(at, text.size()) << "the last line does not end in CR LF";
    return lines;
}

TEST(EndToEnd, OpensTheTrendFromABarAndSavesTheHoursItShows) {
    TempFolder folder;
    ScriptedBoard board(folder, KnownWordsScript());

    // An earlier run's rows in the file of the hour before, and a file of 30
    // hours ago, which no 24-hour trend shows.
    const LocalSeconds start = NowSeconds();
    // On a whole minute, so that its two rows share an hour.
    const LocalSeconds earlier = (start - SecondsPerHour - 60) / 60 * 60;
    WriteFile(folder.File(LogFileName(ToLocalTime(earlier))),
              CsvHeader() + EarlierRow(earlier, "1296.731", "") +
                  EarlierRow(earlier + 10, "1300.000", "-12.500"));
    const LocalSeconds tooOld = start - 30 * SecondsPerHour;
    WriteFile(folder.File(LogFileName(ToLocalTime(tooOld))),
              CsvHeader() + EarlierRow(tooOld, "5.000", "6.000"));

    TarnixProcess tarnix("/I=1", folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 3 + 3; }, 20000));

    HWND trend = OpenTrendFromBar(tarnix, 17);
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(Text(trend), "Tarnix - Trend");
    EXPECT_TRUE(IsWindowVisible(trend));
    ClickBar(tarnix, 18, MK_CONTROL);
    SendMessageA(GetDlgItem(trend, SpanButton24h), BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(GetDlgItem(trend, SpanButton24h), BM_GETCHECK, 0, 0), BST_CHECKED);

    // The trend goes on while the main window is minimised.
    ShowWindow(tarnix.MainWindow(), SW_MINIMIZE);
    const std::size_t rowsThen = CsvRows(folder).size();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= rowsThen + 2; }, 20000));
    EXPECT_TRUE(IsWindowVisible(trend));
    EXPECT_FALSE(IsIconic(trend));

    PostMessageA(GetDlgItem(trend, SaveCsvButton), BM_CLICK, 0, 0);
    HWND dialog = tarnix.WaitForOtherWindow("#32770", 20000);
    ASSERT_NE(dialog, nullptr);
    const std::string saved = folder.File("saved trend.csv");
    ASSERT_TRUE(SaveThrough(dialog, saved));
    ASSERT_TRUE(WaitFor(
        [&] { return GetFileAttributesA(saved.c_str()) != INVALID_FILE_ATTRIBUTES; }, 20000));
    Sleep(500);  // let the one write finish
    EXPECT_EQ(tarnix.Close(), 0u);

    const std::vector<std::string> lines = Lines(ReadWholeFile(saved));
    ASSERT_GE(lines.size(), 1u + 2 + 3);
    EXPECT_EQ(lines[0], "\"Time\",\"T17\",\"T18\"");
    EXPECT_EQ(lines[1], TimeText(earlier) + ",1296.731,");
    EXPECT_EQ(lines[2], TimeText(earlier + 10) + ",1300.000,-12.500");

    // Every poll of this run up to the save is there, with the hourly files' texts.
    const std::map<std::string, std::string> hourly = HourlyChannels17And18(folder);
    std::string last;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string time = lines[i].substr(0, 19);
        const auto row = hourly.find(time);
        ASSERT_NE(row, hourly.end()) << lines[i];
        EXPECT_EQ(lines[i].substr(20), row->second) << lines[i];
        EXPECT_GT(time, last) << "rows out of order";
        last = time;
    }
    std::size_t thisRun = 0;
    for (const auto& [time, channels] : hourly) {
        if (time >= TimeText(start) && time <= last) {
            ++thisRun;
        }
    }
    EXPECT_EQ(lines.size() - 3, thisRun);
    EXPECT_GE(thisRun, 5u);
}

TEST(EndToEnd, TheTrendsButtonsAnswerTheKeyboard) {
    TempFolder folder;
    ScriptedBoard board(folder, KnownWordsScript());
    TarnixProcess tarnix("/I=60", folder.Path());
    tarnix.WaitForStartUp();
    HWND trend = OpenTrendFromBar(tarnix, 17);
    ASSERT_NE(trend, nullptr);
    SetForegroundWindow(trend);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == trend; }, 5000));

    // The span shown has the focus; an arrow picks the next span, Tab leads on
    // to the other buttons, the review's controls and back.
    ASSERT_TRUE(WaitFor([&] { return tarnix.Focus() == GetDlgItem(trend, SpanButton1h); }, 5000));
    PressKey(VK_RIGHT);
    EXPECT_TRUE(WaitFor(
        [&] {
            return SendMessageA(GetDlgItem(trend, SpanButton8h), BM_GETCHECK, 0, 0) == BST_CHECKED;
        },
        5000));
    EXPECT_EQ(SendMessageA(GetDlgItem(trend, SpanButton1h), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    const struct {
        bool shift;
        int next;
    } steps[] = {{false, SaveCsvButton}, {false, CopyButton},    {false, ReviewStart},
                 {false, ReviewSpan},    {false, EarlierButton}, {false, LaterButton},
                 {false, LiveButton},    {false, ChannelsBox},   {false, SpanButton8h},
                 {true, ChannelsBox}};
    for (const auto& step : steps) {
        PressKey(VK_TAB, step.shift);
        EXPECT_TRUE(WaitFor([&] { return tarnix.Focus() == GetDlgItem(trend, step.next); }, 5000))
            << (step.shift ? "Shift+Tab to " : "Tab to ") << step.next;
    }
    // Page Up on a button steps a span back: the hours before the live one
    // are reviewed.
    PressKey(VK_TAB);
    ASSERT_TRUE(WaitFor([&] { return tarnix.Focus() == GetDlgItem(trend, SpanButton8h); }, 5000));
    PressKey(VK_PRIOR);
    EXPECT_TRUE(WaitFor(
        [&] { return Text(GetDlgItem(trend, ReviewStatus)).find(" to ") != std::string::npos; },
        5000))
        << Text(GetDlgItem(trend, ReviewStatus));
    EXPECT_EQ(tarnix.Close(), 0u);
}

}  // namespace
}  // namespace tarnix::test
