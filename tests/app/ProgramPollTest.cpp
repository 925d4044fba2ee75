// The running program's start-up and polls, seen in its CSV files and windows.
#include <windows.h>

#include <ddeml.h>
#include <gtest/gtest.h>

#include "TarnixProcess.h"

namespace tarnix::test {
namespace {

enum : int { CopyDDEButton = 101, DDELabel, MainPaint = 107, HoverPanel, HoverLabel, LogLabel };

// The data lines of the CSV files in folder, all files together.
std::vector<std::string> CsvRows(const TempFolder& folder) {
    std::vector<std::string> rows;
    for (const std::string& name : folder.Files()) {
        if (name.size() < 4 || name.substr(name.size() - 4) != ".csv") {
            continue;
        }
        const std::string content = ReadWholeFile(folder.File(name));
        std::size_t at = content.find("\r\n");  // after the header
        while (at != std::string::npos && at + 2 < content.size()) {
            const std::size_t end = content.find("\r\n", at + 2);
            if (end == std::string::npos) {
                break;
            }
            rows.push_back(content.substr(at + 2, end - at - 2));
            at = end;
        }
    }
    return rows;
}

HDDEDATA CALLBACK IgnoreDde(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    return nullptr;
}

// A DDE client's conversation with service "Tarnix" on topic "PTData".
class DdeConversation {
public:
    DdeConversation() {
        if (DdeInitializeA(&instance_, IgnoreDde, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
            instance_ = 0;
            return;
        }
        HSZ service = DdeCreateStringHandleA(instance_, "Tarnix", CP_WINANSI);
        HSZ topic = DdeCreateStringHandleA(instance_, "PTData", CP_WINANSI);
        conversation_ = DdeConnect(instance_, service, topic, nullptr);
        DdeFreeStringHandle(instance_, topic);
        DdeFreeStringHandle(instance_, service);
    }
    ~DdeConversation() {
        if (conversation_ != nullptr) {
            DdeDisconnect(conversation_);
        }
        if (instance_ != 0) {
            DdeUninitialize(instance_);
        }
    }
    DdeConversation(const DdeConversation&) = delete;
    DdeConversation& operator=(const DdeConversation&) = delete;

    bool Connected() const { return conversation_ != nullptr; }

    // The item "Live" in plain text, without its NUL; empty when refused.
    std::string RequestLive() {
        std::string value;
        if (conversation_ == nullptr) {
            return value;
        }
        HSZ item = DdeCreateStringHandleA(instance_, "Live", CP_WINANSI);
        HDDEDATA data = DdeClientTransaction(nullptr, 0, conversation_, item, CF_TEXT, XTYP_REQUEST,
                                             5000, nullptr);
        if (data != nullptr) {
            DWORD size = 0;
            const char* bytes = reinterpret_cast<const char*>(DdeAccessData(data, &size));
            value.assign(bytes, size > 0 ? size - 1 : 0);
            DdeUnaccessData(data);
            DdeFreeDataHandle(data);
        }
        DdeFreeStringHandle(instance_, item);
        return value;
    }

private:
    DWORD instance_ = 0;
    HCONV conversation_ = nullptr;
};

std::string RequestLive() {
    return DdeConversation().RequestLive();
}

TEST(ProgramPoll, PollsAtOnceOnStartUp) {
    TempFolder folder;
    // A long interval: a row that comes soon comes from the start-up poll.
    TarnixProcess tarnix("/I=60", folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return !CsvRows(folder).empty(); }, 15000));
    const std::vector<std::string> rows = CsvRows(folder);
    ASSERT_EQ(rows.size(), 1u);
    // hh:mm:ss and 120 fields.
    EXPECT_EQ(rows[0].size() > 8 && rows[0][2] == ':' && rows[0][5] == ':', true) << rows[0];
    EXPECT_EQ(std::count(rows[0].begin(), rows[0].end(), ','), 120) << rows[0];
    // The same poll published the table.
    const std::string table = RequestLive();
    EXPECT_EQ(table.substr(0, 7),
              "Ch\t\xB0"
              "F\r\n")
        << table;
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 121) << table;

    // The status line names the file, at the right edge of the bottom panel.
    const std::vector<std::string> files = folder.Files();
    ASSERT_EQ(files.size(), 1u);
    HWND main = tarnix.MainWindow();
    const std::string status = Text(tarnix.Control(LogLabel));
    EXPECT_EQ(status.substr(0, 13), "Logging to:\r\n") << status;
    EXPECT_EQ(status.substr(status.size() - files[0].size() - 1), "\\" + files[0]) << status;
    const RECT panel = RectIn(tarnix.Control(HoverPanel), main);
    const RECT log = RectIn(tarnix.Control(LogLabel), main);
    const RECT hover = RectIn(tarnix.Control(HoverLabel), main);
    EXPECT_EQ(log.right, panel.right - 1);
    EXPECT_GT(log.right - log.left, 100);  // as wide as the folder's path
    EXPECT_EQ(hover.left, panel.left + 1);
    EXPECT_EQ(hover.right, log.left);
    EXPECT_EQ(tarnix.Close(), 0u);
}

// The value texts of a table: what follows the TAB on each channel's line.
std::vector<std::string> TableValues(const std::string& table) {
    std::vector<std::string> values;
    std::size_t at = table.find("\r\n");
    while (at != std::string::npos && at + 2 < table.size()) {
        const std::size_t tab = table.find('\t', at + 2);
        const std::size_t end = table.find("\r\n", at + 2);
        if (tab == std::string::npos || end == std::string::npos) {
            break;
        }
        values.push_back(table.substr(tab + 1, end - tab - 1));
        at = end;
    }
    return values;
}

// The value fields of a data line, after its time.
std::vector<std::string> RowValues(const std::string& row) {
    std::vector<std::string> values;
    std::size_t at = row.find(',');
    while (at != std::string::npos) {
        const std::size_t next = row.find(',', at + 1);
        values.push_back(row.substr(at + 1, next == std::string::npos ? next : next - at - 1));
        at = next;
    }
    return values;
}

// Runs the program with the simulated board following script.
class ScriptedBoard {
public:
    ScriptedBoard(const TempFolder& folder, const std::string& script)
        : path_(folder.File("board.txt")) {
        HANDLE file = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(file, script.data(), static_cast<DWORD>(script.size()), &written, nullptr);
        CloseHandle(file);
        SetEnvironmentVariableA("ZELKOR_SIM", path_.c_str());
    }
    ~ScriptedBoard() { SetEnvironmentVariableA("ZELKOR_SIM", nullptr); }

private:
    std::string path_;
};

TEST(ProgramPoll, RecordsAndPublishesTheSameReadingsOfTheBoard) {
    TempFolder folder;
    // The cold junction open (72 °F), thermocouple channel 8 (A/D channel 16)
    // at 0 mV, channel 9 open.
    ScriptedBoard board(folder, "word 8 65535\nword 16 32768\nword 17 65535\n");
    TarnixProcess tarnix("/I=60", folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return !CsvRows(folder).empty(); }, 15000));
    const std::vector<std::string> row = RowValues(CsvRows(folder).at(0));
    const std::vector<std::string> table = TableValues(RequestLive());
    ASSERT_EQ(row.size(), 120u);
    EXPECT_EQ(table, row);
    EXPECT_EQ(row[8], "72.000");
    EXPECT_EQ(row[9], "");
    // The demo board's other channels read plant temperatures.
    EXPECT_NE(row[0], "");
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(ProgramPoll, PublishesEmptyReadingsWithoutABoard) {
    TempFolder folder;
    ScriptedBoard board(folder, "board none\n");
    TarnixProcess tarnix("/I=60", folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return !CsvRows(folder).empty(); }, 15000));
    EXPECT_EQ(RowValues(CsvRows(folder).at(0)), std::vector<std::string>(120, ""));
    EXPECT_EQ(TableValues(RequestLive()), std::vector<std::string>(120, ""));
    EXPECT_EQ(tarnix.Close(), 0u);
}

// The clipboard's plain text, or nothing when it holds none.
std::string ClipboardText() {
    std::string text;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            text = static_cast<const char*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    return text;
}

TEST(ProgramPoll, CountsDdeLinksAndCopiesALink) {
    TempFolder folder;
    TarnixProcess tarnix("/I=60", folder.Path());
    tarnix.WaitForStartUp();
    HWND label = tarnix.Control(DDELabel);
    EXPECT_EQ(Text(label), "");
    {
        DdeConversation first;
        DdeConversation second;
        ASSERT_TRUE(first.Connected() && second.Connected());
        EXPECT_TRUE(WaitFor([&] { return Text(label) == "DDE Links: 2"; }, 5000)) << Text(label);
    }
    EXPECT_TRUE(WaitFor([&] { return Text(label).empty(); }, 5000)) << Text(label);

    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    PostMessageA(tarnix.Control(CopyDDEButton), BM_CLICK, 0, 0);
    // The item's first line: the table's header.
    EXPECT_TRUE(WaitFor(
        [&] {
            return ClipboardText() ==
                   "Ch\t\xB0"
                   "F";
        },
        5000))
        << ClipboardText();
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatA("Link")));
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(ProgramPoll, ShowsTheHoveredChannelBelowTheChart) {
    TempFolder folder;
    // Channel 41 (A/D channel 49) open: no reading, where the demo board has one.
    ScriptedBoard board(folder, "word 49 65535\n");
    TarnixProcess tarnix("/I=60", folder.Path());
    tarnix.WaitForStartUp();
    HWND paint = tarnix.Control(MainPaint);
    ASSERT_NE(paint, nullptr);
    RECT client;
    GetClientRect(paint, &client);
    // Column 1 of row 1 in a paint area 40 columns wide and 3 rows high.
    POINT point = {client.right / 40 + 2, client.bottom / 3 + 12};
    ClientToScreen(paint, &point);
    SetCursorPos(point.x, point.y);
    ScreenToClient(paint, &point);
    SendMessageA(paint, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
    HWND hover = tarnix.Control(HoverLabel);
    EXPECT_TRUE(WaitFor([&] { return Text(hover) == "#41"; }, 5000)) << Text(hover);
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(ProgramPoll, KeepsPollingWhenLaunchedMinimised) {
    TempFolder folder;
    TarnixProcess tarnix("/I=1", folder.Path(), SW_SHOWMINNOACTIVE);
    tarnix.WaitForStartUp();
    EXPECT_TRUE(IsIconic(tarnix.MainWindow()));
    EXPECT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 3; }, 20000))
        << CsvRows(folder).size() << " rows";
    EXPECT_EQ(tarnix.Close(), 0u);
}

}  // namespace
}  // namespace tarnix::test
