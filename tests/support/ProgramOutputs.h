// What the running program shows other programs: its CSV files, its DDE item,
// its event log window and the clipboard, and the simulated board it is
// started with.
#pragma once

#include <windows.h>

#include <ddeml.h>

#include <string>
#include <vector>

#include "common/LocalSeconds.h"
#include "support/TarnixProcess.h"

namespace tarnix::test {

// Control ids of the main window.
enum MainFormControl : int {
    Panel1 = 100,
    CopyDDEButton,
    DDELabel,
    IntervalLabel,
    SetIntervalButton,
    IntervalEdit,
    LogButton,
    MainPaint,
    HoverPanel,
    HoverLabel,
    LogLabel,
    FeedStateLabel,
    AlarmsLabel,
    AcknowledgeButton,
    DiskLabel,
};

// Control ids of the trend window.
enum TrendControl : int {
    SpanButton1h = 201,
    SpanButton8h,
    SpanButton24h,
    SaveCsvButton,
    CopyButton,
    ReviewStart,
    ReviewSpan,
    EarlierButton,
    LaterButton,
    LiveButton,
    ReviewStatus,
    ExportProgress,
    CancelExport,
    ChannelsBox,
};

// An hourly CSV file's name ("Tarnix TC 2024.03.07 09.csv"), not the event
// record's or another program's.
inline bool IsHourlyFile(const std::string& name) {
    return name.rfind("Tarnix TC ", 0) == 0 && name.size() > 4 &&
           name.substr(name.size() - 4) == ".csv";
}

// The data lines of the hourly files in folder, all files together, in the
// order of the files' names.
std::vector<std::string> CsvRows(const TempFolder& folder);

// The value fields of a data line, after its time.
std::vector<std::string> RowValues(const std::string& row);

// The value texts of a DDE table: what follows the TAB on each channel's line.
std::vector<std::string> TableValues(const std::string& table);

// The local date and time now, as the program's files count it.
LocalSeconds NowSeconds();

// Clicks the bar of channel (row 0 of the chart) in the running program, with
// keys held (MK_CONTROL) or none.
void ClickBar(TarnixProcess& tarnix, int channel, WPARAM keys);

// Opens the trend window from the bar of channel; null when none came.
HWND OpenTrendFromBar(TarnixProcess& tarnix, int channel);

// Types path into the program's save dialog and confirms it; false when the
// dialog has no file name box.
bool SaveThrough(HWND dialog, const std::string& path);

// A DDE client's conversation with service "Tarnix" on topic "PTData".
class DdeConversation {
public:
    DdeConversation();
    ~DdeConversation();
    DdeConversation(const DdeConversation&) = delete;
    DdeConversation& operator=(const DdeConversation&) = delete;

    bool Connected() const { return conversation_ != nullptr; }
    // The item "Live" in plain text, without its NUL; empty when refused.
    std::string RequestLive();

private:
    DWORD instance_ = 0;
    HCONV conversation_ = nullptr;
};

// The item "Live" over a conversation of its own.
std::string RequestLive();

// Runs the programs started while it lives with the simulated board following
// script, written to board.txt in folder.
class ScriptedBoard {
public:
    ScriptedBoard(const TempFolder& folder, const std::string& script);
    ~ScriptedBoard();
    ScriptedBoard(const ScriptedBoard&) = delete;
    ScriptedBoard& operator=(const ScriptedBoard&) = delete;

private:
    std::string path_;
};

// Has the simulated board of the programs started while it lives append a
// line per call to the file name (trace.txt unless told) in folder.
class BoardTrace {
public:
    explicit BoardTrace(const TempFolder& folder, const std::string& name = "trace.txt");
    ~BoardTrace();
    BoardTrace(const BoardTrace&) = delete;
    BoardTrace& operator=(const BoardTrace&) = delete;

    // The lines traced so far.
    std::vector<std::string> Lines() const;

private:
    std::string path_;
};

// The lines of the event log window's list as it shows them
// ("09:15:02  Reinitialized."), and without their times.
std::vector<std::string> ShownLogLines(HWND logForm);
std::vector<std::string> LogLines(HWND logForm);

// A line of the list without the time it shows first, if any.
std::string WithoutTime(const std::string& shown);

// Opens the program's event log window with its log button and reads its
// lines, without their times; a test failure when the window does not come.
std::vector<std::string> EventLogLines(TarnixProcess& tarnix);

// The colour on the screen at (x, y) of window's client area.
COLORREF ScreenColour(HWND window, int x, int y);

// Puts the pointer at (x, y) of the paint area, waits until the system has it
// there (the leave timer reads it), and tells the paint area it moved.
void PointAt(HWND paint, int x, int y);

// The clipboard's plain text, or nothing when it holds none.
std::string ClipboardText();

// The bytes of a clipboard format, or nothing when it is not there.
std::string ClipboardBytes(UINT format);

void EmptyTheClipboard();

}  // namespace tarnix::test
