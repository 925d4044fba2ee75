// A week reviewed from the hourly files in the running program's trend window,
// as a user reviews it: the 7-day span picked, a step back, the files read
// while the polls go on. Its plot shows a spike of one row in 10,000, its
// status line names each file that could not be read whole, once, and "Save
// CSV…" writes the week's rows as the files hold them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "common/LocalSeconds.h"
#include "e2e/KnownWords.h"
#include "recording/CsvText.h"
#include "support/ProgramOutputs.h"
#include "support/TempFolder.h"

namespace tarnix::test {
namespace {

constexpr int WeekInTheList = 3;
// The trend's first channel's colour, as a screen pixel.
constexpr COLORREF FirstChannel = RGB(0x1F, 0x77, 0xB4);

std::string Row(LocalSeconds time, const std::string& t17) {
    std::vector<std::string> values = KnownWordsReadings();
    values[17] = t17;
    std::string row = CsvTimeText(ToLocalTime(time));
    for (const std::string& value : values) {
        AddCsvField(row, value);
    }
    return row + "\r\n";
}

std::string WindowText(HWND window) {
    char text[4096] = {};
    SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// Which pixels of the window's client area have colour: [row][column].
std::vector<std::vector<bool>> PixelsOf(HWND window, COLORREF colour) {
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right;
    const int height = client.bottom;
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    const std::uint32_t wanted = std::uint32_t{GetRValue(colour)} << 16 |
                                 std::uint32_t{GetGValue(colour)} << 8 | GetBValue(colour);
    std::vector<std::vector<bool>> found(static_cast<std::size_t>(height),
                                         std::vector<bool>(static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            found[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                (pixels[y * width + x] & 0xFFFFFF) == wanted;
        }
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return found;
}

TEST(EndToEnd, ReviewsAWeekFromTheHourlyFilesAndNamesTheFilesItCannotRead) {
    TempFolder folder;
    ScriptedBoard board(folder, KnownWordsScript());
    // Nine days of rows a minute apart, up to the hour before this one; one
    // row of them a spike, four days ago.
    const LocalSeconds now = NowSeconds();
    const LocalSeconds lastHour = now / SecondsPerHour * SecondsPerHour - SecondsPerHour;
    const LocalSeconds first = lastHour - 9 * SecondsPerDay;
    const LocalSeconds spike = now / 60 * 60 - 4 * SecondsPerDay;
    for (LocalSeconds hour = first; hour < lastHour; hour += SecondsPerHour) {
        std::string bytes = CsvHeader();
        for (LocalSeconds t = hour; t < hour + SecondsPerHour; t += 60) {
            bytes += Row(t, t == spike ? "1500.000" : "100.000");
        }
        tarnix::testing::WriteFileBytes(folder.File(LogFileName(ToLocalTime(hour))), bytes);
    }
    // Two days ago, a file another program holds, and one that is not ours.
    const std::string held = LogFileName(ToLocalTime(lastHour - 2 * SecondsPerDay));
    const HANDLE holder = CreateFileA(folder.File(held).c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const std::string foreign =
        LogFileName(ToLocalTime(lastHour - 3 * SecondsPerDay + SecondsPerHour));
    tarnix::testing::WriteFileBytes(folder.File(foreign), "PK\x03\x04 not a CSV file\r\n");

    TarnixProcess tarnix("/I=60", folder.Path());
    tarnix.WaitForStartUp();
    HWND trend = OpenTrendFromBar(tarnix, 17);
    ASSERT_NE(trend, nullptr);
    SetForegroundWindow(trend);

    // 7 days from the live hour's start, then a week back: the week before
    // the live hour, whose files end with the hour before this one.
    HWND spans = GetDlgItem(trend, ReviewSpan);
    SendMessageA(spans, CB_SETCURSEL, WeekInTheList, 0);
    SendMessageA(trend, WM_COMMAND, MAKEWPARAM(ReviewSpan, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(spans));
    SendMessageA(GetDlgItem(trend, EarlierButton), BM_CLICK, 0, 0);
    HWND status = GetDlgItem(trend, ReviewStatus);
    ASSERT_TRUE(WaitFor(
        [&] { return WindowText(status).find("reading the hourly files") == std::string::npos; },
        60000))
        << WindowText(status);
    Sleep(500);
    const std::string said = WindowText(status);
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = said.find(text); at != std::string::npos;
             at = said.find(text, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("\"" + held + "\" cannot be read ("), 1u) << said;
    EXPECT_EQ(count("\"" + foreign + "\" is not an hourly file."), 1u) << said;

    // The flat line across the plot, and the spike's column alone far above
    // it, where its time lies between the line's ends.
    const std::vector<std::vector<bool>> pixels = PixelsOf(trend, FirstChannel);
    const auto line =
        std::max_element(pixels.begin(), pixels.end(), [](const auto& a, const auto& b) {
            return std::count(a.begin(), a.end(), true) < std::count(b.begin(), b.end(), true);
        });
    const auto left = std::find(line->begin(), line->end(), true) - line->begin();
    const auto right = line->rend() - std::find(line->rbegin(), line->rend(), true) - 1;
    EXPECT_GT(right - left, 300);
    std::vector<int> above(line->size());
    for (auto row = pixels.begin(); row != line; ++row) {
        for (std::size_t x = 0; x < row->size(); ++x) {
            above[x] += (*row)[x] ? 1 : 0;
        }
    }
    const auto spikeColumn = std::max_element(above.begin(), above.end()) - above.begin();
    EXPECT_GT(above[static_cast<std::size_t>(spikeColumn)], 100);
    // The line climbs in the spike's column, and comes down in the next one
    // where the spike is the last poll of its column.
    const auto high =
        std::count_if(above.begin() + left, above.begin() + right + 1, [](int n) { return n > 5; });
    EXPECT_GE(high, 1);
    EXPECT_LE(high, 2);
    const LocalSeconds weekStart = now - SecondsPerHour - 7 * SecondsPerDay;
    const LocalSeconds lastRow = lastHour - 60;
    EXPECT_NEAR(static_cast<double>(spikeColumn - left) / static_cast<double>(right - left),
                static_cast<double>(spike - weekStart) / static_cast<double>(lastRow - weekStart),
                0.01);

    // Saved: the rows of the week, each as its file holds it with its date,
    // the shown channel's field alone.
    const std::string saved = folder.File("week.csv");
    PostMessageA(GetDlgItem(trend, SaveCsvButton), BM_CLICK, 0, 0);
    HWND dialog = tarnix.WaitForOtherWindow("#32770", 20000);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(SaveThrough(dialog, saved));
    ASSERT_TRUE(WaitFor([&] { return WindowText(status).find("Saved ") == 0; }, 60000))
        << WindowText(status);
    const std::string exported = ReadWholeFile(saved);
    std::string expected = "\"Time\",\"T17\"\r\n";
    const std::size_t firstRow = exported.find("\r\n") + 2;
    const LocalSeconds from = ToLocalSeconds(
        {std::stoi(exported.substr(firstRow, 4)), std::stoi(exported.substr(firstRow + 5, 2)),
         std::stoi(exported.substr(firstRow + 8, 2)), std::stoi(exported.substr(firstRow + 11, 2)),
         std::stoi(exported.substr(firstRow + 14, 2)), 0});
    EXPECT_LE(from - weekStart, 60);
    EXPECT_GE(from - weekStart, -60);
    for (LocalSeconds t = from; t <= lastRow; t += 60) {
        const std::string name = LogFileName(ToLocalTime(t));
        if (name == held || name == foreign) {
            continue;
        }
        const LocalTime at = ToLocalTime(t);
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d ", at.year, at.month, at.day);
        expected += date + CsvTimeText(at) + "," + (t == spike ? "1500.000" : "100.000") + "\r\n";
    }
    EXPECT_TRUE(exported == expected)
        << exported.size() << " bytes, " << expected.size() << " expected";
    EXPECT_EQ(GetFileAttributesA((saved + ".part").c_str()), INVALID_FILE_ATTRIBUTES);

    // Reviewing said nothing in the event log; the polls went on.
    for (const std::string& logged : EventLogLines(tarnix)) {
        EXPECT_EQ(logged.find(held), std::string::npos) << logged;
    }
    CloseHandle(holder);
    EXPECT_EQ(tarnix.Close(), 0u);
}

// The viewer over the folder another Tarnix writes into: only the trend
// window, nothing written where it runs, the writer undisturbed, and the
// rows the writer adds taken up while it is open.
TEST(EndToEnd, TheViewerShowsTheFilesOfAFolderAnotherTarnixWritesInto) {
    TempFolder plant;
    TempFolder office;
    ScriptedBoard board(plant, KnownWordsScript());
    TarnixProcess writer("/I=1", plant.Path());
    writer.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(plant).size() >= 3; }, 20000));

    TarnixProcess viewer("\"/V=" + plant.Path() + "\"", office.Path());
    HWND trend = viewer.WaitForOtherWindow("TarnixTrend", 20000);
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(Text(trend), "Tarnix - " + plant.Path());
    HWND status = GetDlgItem(trend, ReviewStatus);
    ASSERT_TRUE(WaitFor(
        [&] { return WindowText(status).find("reading the hourly files") == std::string::npos; },
        20000))
        << WindowText(status);
    const std::string first = WindowText(status);
    // Followed: the span is read again and ends later.
    EXPECT_TRUE(WaitFor([&] { return WindowText(status) != first; }, 30000)) << first;
    EXPECT_EQ(WindowText(status).find("cannot"), std::string::npos) << WindowText(status);

    // The viewer made no window of the program's but the trend, and no file.
    EXPECT_EQ(viewer.WaitForOtherWindow("TMainForm", 0), nullptr);
    EXPECT_TRUE(office.Files().empty());
    PostMessageA(trend, WM_CLOSE, 0, 0);
    ASSERT_TRUE(viewer.WaitForEnd(20000));
    EXPECT_EQ(viewer.ExitCode(), 0u);

    // The writer went on with a row every second and said nothing of it.
    const std::vector<std::string> rows = CsvRows(plant);
    std::set<std::string> seconds;
    for (const std::string& row : rows) {
        seconds.insert(row.substr(0, 8));
    }
    EXPECT_EQ(seconds.size(), rows.size());
    for (const std::string& line : EventLogLines(writer)) {
        EXPECT_EQ(line.find("Unable"), std::string::npos) << line;
    }
    EXPECT_EQ(writer.Close(), 0u);
}

// A viewer shortcut whose folder went missing, or that names a file: the
// viewer says so in its status line and reads nothing, and never starts a
// logger in the folder it was started in.
TEST(EndToEnd, AViewerWithoutAFolderSaysSoAndNoLoggerStarts) {
    TempFolder folder;
    const std::string file = folder.File("Tarnix TC 2024.03.07 09.csv");
    tarnix::testing::WriteFileBytes(file, "");
    const struct {
        std::string arguments;
        std::string said;
    } cases[] = {
        {"/V", "No folder was given to view"},
        {"/V=", "No folder was given to view"},
        {"\"/V=   \" /I=1", "No folder was given to view"},
        {"\"/V=" + file + "\"", "\"" + file + "\" is a file, not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        TarnixProcess viewer(c.arguments, folder.Path());
        HWND trend = viewer.WaitForOtherWindow("TarnixTrend", 20000);
        ASSERT_NE(trend, nullptr);
        HWND status = GetDlgItem(trend, ReviewStatus);
        EXPECT_TRUE(
            WaitFor([&] { return WindowText(status).find(c.said) != std::string::npos; }, 10000))
            << WindowText(status);
        EXPECT_EQ(viewer.WaitForOtherWindow("TMainForm", 0), nullptr);
        PostMessageA(trend, WM_CLOSE, 0, 0);
        ASSERT_TRUE(viewer.WaitForEnd(20000));
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"Tarnix TC 2024.03.07 09.csv"});
    }
}

}  // namespace
}  // namespace tarnix::test
