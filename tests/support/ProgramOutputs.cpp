/*
 * Lets a test work the running program from outside and read back what it puts out: hourly CSV
 * files, the DDE table, the event log window, screen pixels and the clipboard. Input goes in as
 * window messages, and the simulated board is set up through environment variables that last as
 * long as the object that set them. Helpers that split text take complete lines, so output caught
 * in the middle of a write loses its unfinished end.
 */
#include "support/ProgramOutputs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/SystemTime.h"

namespace tarnix::test {

std::vector<std::string> CsvRows(const TempFolder& folder) {
    std::vector<std::string> rows;
    for (const std::string& name : folder.Files()) {
        if (!IsHourlyFile(name)) {
            continue;
        }
        const std::string content = ReadWholeFile(folder.File(name));
        std::size_t at = content.find("\r\n");  // after the header
        // at stands on the CR LF before the next row. A last row without its own CR LF is left
        // out: a header, "a" and an unfinished "b" give just "a".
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

LocalSeconds NowSeconds() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return LocalSecondsOf(now);
}

void ClickBar(TarnixProcess& tarnix, int channel, WPARAM keys) {
    HWND chart = tarnix.Control(MainPaint);
    RECT client;
    GetClientRect(chart, &client);
    // The chart's width is shared among 40 cells and the click lands in the middle of one: at 800
    // pixels a cell is 20 wide, and channel 3 is clicked at x = 70.
    const int cell = client.right / 40;
    const LPARAM at = MAKELPARAM(cell * channel + cell / 2, 20);
    // Posted, not sent, so the test does not wait while the program handles the click.
    PostMessageA(chart, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    PostMessageA(chart, WM_LBUTTONUP, keys, at);
}

HWND OpenTrendFromBar(TarnixProcess& tarnix, int channel) {
    ClickBar(tarnix, channel, 0);
    return tarnix.WaitForOtherWindow("TarnixTrend", 10000);
}

// True means that the name was filled in and the OK click posted, not that the file has been
// written; the caller has to wait for that.
bool SaveThrough(HWND dialog, const std::string& path) {
    HWND name = GetDlgItem(dialog, 0x47C);  // the file name box (cmb13)
    if (name == nullptr) {
        name = GetDlgItem(dialog, 0x480);  // as an edit box (edt1)
    }
    if (name == nullptr) {
        return false;
    }
    // Sent, so the name is in place before the dialog gets the posted click.
    SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return true;
}

// Takes the text after each comma and skips what stands before the first. Empty fields are kept,
// so "t,1,,3" gives "1", "" and "3"; a row without a comma gives no values.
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

// Skips the first line, then takes what follows the tab in each line: "head", then "1", a tab and
// "70.1" give "70.1".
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

namespace {

// DDEML requires a callback even from a client that makes only synchronous requests.
HDDEDATA CALLBACK IgnoreDde(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    return nullptr;
}

void WriteWholeFile(const std::string& path, const std::string& content) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

DdeConversation::DdeConversation() {
    if (DdeInitializeA(&instance_, IgnoreDde, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
        // Zero tells the destructor that there is no DDEML instance to end.
        instance_ = 0;
        return;
    }
    HSZ service = DdeCreateStringHandleA(instance_, "Tarnix", CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(instance_, "PTData", CP_WINANSI);
    // Null when no server answers; RequestLive then returns an empty string.
    conversation_ = DdeConnect(instance_, service, topic, nullptr);
    DdeFreeStringHandle(instance_, topic);
    DdeFreeStringHandle(instance_, service);
}

DdeConversation::~DdeConversation() {
    if (conversation_ != nullptr) {
        DdeDisconnect(conversation_);
    }
    if (instance_ != 0) {
        DdeUninitialize(instance_);
    }
}

std::string DdeConversation::RequestLive() {
    std::string value;
    if (conversation_ == nullptr) {
        return value;
    }
    HSZ item = DdeCreateStringHandleA(instance_, "Live", CP_WINANSI);
    // Blocks for up to 5 seconds; a refusal or a timeout gives null and so an empty string.
    HDDEDATA data =
        DdeClientTransaction(nullptr, 0, conversation_, item, CF_TEXT, XTYP_REQUEST, 5000, nullptr);
    if (data != nullptr) {
        DWORD size = 0;
        const char* bytes = reinterpret_cast<const char*>(DdeAccessData(data, &size));
        // The last byte is the text's terminating null and is dropped: 5 bytes for "70.1" give 4
        // characters.
        value.assign(bytes, size > 0 ? size - 1 : 0);
        DdeUnaccessData(data);
        DdeFreeDataHandle(data);
    }
    DdeFreeStringHandle(instance_, item);
    return value;
}

std::string RequestLive() {
    return DdeConversation().RequestLive();
}

ScriptedBoard::ScriptedBoard(const TempFolder& folder, const std::string& script)
    : path_(folder.File("board.txt")) {
    WriteWholeFile(path_, script);
    // A child process inherits the environment as it is when started, so this object must exist
    // before the program it is meant for.
    SetEnvironmentVariableA("ZELKOR_SIM", path_.c_str());
}

ScriptedBoard::~ScriptedBoard() {
    // A null value removes the variable, so programs started later do not inherit it.
    SetEnvironmentVariableA("ZELKOR_SIM", nullptr);
}

BoardTrace::BoardTrace(const TempFolder& folder, const std::string& name)
    : path_(folder.File(name)) {
    SetEnvironmentVariableA("ZELKOR_SIM_TRACE", path_.c_str());
}

BoardTrace::~BoardTrace() {
    SetEnvironmentVariableA("ZELKOR_SIM_TRACE", nullptr);
}

std::vector<std::string> BoardTrace::Lines() const {
    const std::string content = ReadWholeFile(path_);
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Takes only lines ended by CR LF, so one still being written is left for a later call.
    for (std::size_t end; (end = content.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(content.substr(at, end - at));
    }
    return lines;
}

std::vector<std::string> ShownLogLines(HWND logForm) {
    std::vector<std::string> lines;
    HWND list = FindWindowExA(logForm, nullptr, "ListBox", nullptr);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // Across processes Wine hands the A form only the first character; the
        // W form carries the whole text.
        const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // LB_ERR is negative: the list may have lost lines since they were counted.
        if (length < 0) {
            continue;
        }
        std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(wide.data()));
        wide.resize(wcslen(wide.c_str()));
        std::string text(wide.size() * 2 + 1, '\0');
        // An empty line makes the conversion return 0, which leaves an empty string.
        const int bytes =
            WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), text.data(),
                                static_cast<int>(text.size()), nullptr, nullptr);
        text.resize(static_cast<std::size_t>(std::max(bytes, 0)));
        lines.push_back(text);
    }
    return lines;
}

std::vector<std::string> LogLines(HWND logForm) {
    std::vector<std::string> lines = ShownLogLines(logForm);
    for (std::string& line : lines) {
        line = WithoutTime(line);
    }
    return lines;
}

std::string WithoutTime(const std::string& shown) {
    // The prefix is ten characters, as in "12:34:56  ". The size is tested first so that the
    // indexes stay inside a short line.
    const bool timed =
        shown.size() >= 10 && shown[2] == ':' && shown[5] == ':' && shown.compare(8, 2, "  ") == 0;
    return timed ? shown.substr(10) : shown;
}

std::vector<std::string> EventLogLines(TarnixProcess& tarnix) {
    PostMessageA(tarnix.Control(LogButton), BM_CLICK, 0, 0);
    HWND logForm = tarnix.WaitForOtherWindow("TLogForm", 10000);
    if (logForm == nullptr) {
        ADD_FAILURE() << "no event log window";
        return {};
    }
    return LogLines(logForm);
}

COLORREF ScreenColour(HWND window, int x, int y) {
    POINT point = {x, y};
    ClientToScreen(window, &point);
    HDC screen = GetDC(nullptr);
    // Read from the screen and not from the window's own DC, so the colour is that of whatever is
    // on top at that point.
    const COLORREF colour = GetPixel(screen, point.x, point.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

void PointAt(HWND paint, int x, int y) {
    POINT point = {x, y};
    ClientToScreen(paint, &point);
    SetCursorPos(point.x, point.y);
    // Waits up to 5 seconds for the cursor to be reported at the point before the move is
    // announced.
    WaitFor(
        [&] {
            POINT now;
            return GetCursorPos(&now) && now.x == point.x && now.y == point.y;
        },
        5000);
    // Sent, so the window has handled the move when this returns.
    SendMessageA(paint, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

std::string ClipboardBytes(UINT format) {
    std::string bytes;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(format)) {
            const char* memory = static_cast<const char*>(GlobalLock(data));
            if (memory != nullptr) {
                // GlobalSize can exceed the data's length, so bytes may follow the content;
                // ClipboardText cuts at the first null for that reason. The handle stays the
                // clipboard's and is not freed.
                bytes.assign(memory, GlobalSize(data));
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    return bytes;
}

std::string ClipboardText() {
    const std::string bytes = ClipboardBytes(CF_TEXT);
    return bytes.substr(0, bytes.find('\0'));
}

void EmptyTheClipboard() {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

}  // namespace tarnix::test
