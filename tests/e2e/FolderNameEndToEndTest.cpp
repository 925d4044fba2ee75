// Folders of any name: a plant whose folders are named in another script, or
// lie so deep that their files' paths pass 260 characters. Tarnix records
// there, reads its rows back when it starts again, starts its board host from
// a program folder named in another script, and a viewer over the folder
// shows and saves what the files hold.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramOutputs.h"
#include "support/TarnixProcess.h"
#include "support/TempFolder.h"

namespace tarnix::test {
namespace {

std::wstring Wide(const std::string& utf8) {
    return WideOf(utf8, CP_UTF8);
}

// A UTF-16 text in codePage (CP_UTF8, CP_ACP).
std::string Narrow(const std::wstring& wide, UINT codePage) {
    const int length = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                        length, nullptr, nullptr);
    return text;
}

std::string Utf8(const std::wstring& wide) {
    return Narrow(wide, CP_UTF8);
}

// A whole path in the form that reaches past 260 characters.
std::wstring LongForm(const std::string& path) {
    return L"\\\\?\\" + Wide(path);
}

bool MakeFolder(const std::string& path) {
    return CreateDirectoryW(LongForm(path).c_str(), nullptr) != FALSE;
}

bool CopyInto(const std::string& from, const std::string& folder, const char* name) {
    std::string source = from;
    for (char& c : source) {
        c = c == '/' ? '\\' : c;
    }
    return CopyFileW(Wide(source).c_str(), LongForm(folder + "\\" + name).c_str(), FALSE) != FALSE;
}

std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((LongForm(folder) + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            names.push_back(Utf8(entry.cFileName));
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

std::string ReadWhole(const std::string& path) {
    const HANDLE file = CreateFileW(LongForm(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string bytes;
    if (file == INVALID_HANDLE_VALUE) {
        return bytes;
    }
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        bytes.append(buffer, got);
    }
    CloseHandle(file);
    return bytes;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The data lines of the hourly files in folder, the header lines left out.
std::vector<std::string> RowsIn(const std::string& folder) {
    std::vector<std::string> rows;
    for (const std::string& name : FileNames(folder)) {
        if (IsHourlyFile(name)) {
            for (const std::string& line : Lines(ReadWhole(folder + "\\" + name))) {
                if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
                    rows.push_back(line);
                }
            }
        }
    }
    return rows;
}

bool AnyEventRecord(const std::string& folder) {
    for (const std::string& name : FileNames(folder)) {
        if (name.rfind("Tarnix events ", 0) == 0 && !ReadWhole(folder + "\\" + name).empty()) {
            return true;
        }
    }
    return false;
}

// A UTF-8 text in the code page's letters, as the program's windows show it.
std::string CodePage(const std::string& utf8) {
    return Narrow(Wide(utf8), CP_ACP);
}

std::wstring WideWindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Whether a row holds readings (the board host ran and the board answered).
bool HasReadings(const std::string& row) {
    return row.find_first_of("0123456789", row.find(',')) != std::string::npos;
}

void ExpectNoComplaint(TarnixProcess& tarnix) {
    for (const std::string& line : EventLogLines(tarnix)) {
        EXPECT_EQ(line.find("annot"), std::string::npos) << line;
        EXPECT_EQ(line.find("nable"), std::string::npos) << line;
    }
}

TEST(EndToEnd, RecordsReadsBackAndIsViewedInAFolderOfAnyName) {
    TempFolder base;
    // A folder a program can start in (its own path below 258 characters)
    // whose files' paths pass 260.
    const std::string deep = base.Path() + "\\" + std::string(100, 'd') + "\\" +
                             std::string(250 - base.Path().size() - 102, 'e');
    ASSERT_TRUE(MakeFolder(base.Path() + "\\" + std::string(100, 'd')));
    // The program itself in a folder named in another script, with its board
    // host and the simulated board beside it. (Windows starts no program from
    // a folder deeper than 260 characters.)
    const std::string programFolder = base.Path() + "\\program \xE7\xA8\x8B\xE5\xBA\x8F";
    ASSERT_TRUE(MakeFolder(programFolder));
    const std::string buildFolder =
        TarnixProgramPath().substr(0, TarnixProgramPath().find_last_of("\\/"));
    ASSERT_TRUE(CopyInto(TarnixProgramPath(), programFolder, "tarnix.exe"));
    ASSERT_TRUE(CopyInto(BoardHostProgramPath(), programFolder, "tarnix-board.exe"));
    ASSERT_TRUE(CopyInto(buildFolder + "\\Zelkor.dll", programFolder, "Zelkor.dll"));
    for (const std::string& folder :
         {base.Path() + "\\\xE6\xB8\xA9\xE5\xBA\xA6 T\xC3\xA4rnix", deep}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(MakeFolder(folder));

        std::size_t firstRun = 0;
        {
            // A switch it cannot use gives the event record a line to keep.
            TarnixProcess tarnix("/I=1 /M=none", folder, SW_SHOWNORMAL,
                                 programFolder + "\\tarnix.exe");
            tarnix.WaitForStartUp();
            ASSERT_TRUE(WaitFor([&] { return RowsIn(folder).size() >= 3; }, 20000));
            ExpectNoComplaint(tarnix);
            EXPECT_EQ(Text(tarnix.Control(LogLabel))
                          .rfind("Logging to:\r\n" + CodePage(folder) + "\\Tarnix TC ", 0),
                      0u)
                << Text(tarnix.Control(LogLabel));
            EXPECT_EQ(tarnix.Close(), 0u);
            firstRun = RowsIn(folder).size();
        }
        EXPECT_TRUE(AnyEventRecord(folder));
        for (const std::string& row : RowsIn(folder)) {
            EXPECT_TRUE(HasReadings(row)) << row;
        }
        // Started again, it reads the rows back and goes on.
        {
            TarnixProcess tarnix("/I=1", folder, SW_SHOWNORMAL, programFolder + "\\tarnix.exe");
            tarnix.WaitForStartUp();
            ASSERT_TRUE(WaitFor([&] { return RowsIn(folder).size() >= firstRun + 2; }, 20000));
            ExpectNoComplaint(tarnix);
            EXPECT_EQ(tarnix.Close(), 0u);
        }

        // The viewer, started elsewhere, saves the hour it shows into the
        // folder: every row of the files.
        const std::size_t rows = RowsIn(folder).size();
        TarnixProcess viewer(TarnixProcess::Utf8Arguments{"\"/V=" + folder + "\""}, base.Path());
        HWND trend = viewer.WaitForOtherWindow("TarnixTrend", 20000);
        ASSERT_NE(trend, nullptr);
        // The title in the code page's letters: the window's texts are its.
        if (folder == deep) {
            EXPECT_EQ(WideWindowText(trend), Wide("Tarnix - " + folder));
        }
        HWND status = GetDlgItem(trend, ReviewStatus);
        ASSERT_TRUE(WaitFor(
            [&] {
                return WideWindowText(status).find(L"reading the hourly files") ==
                       std::wstring::npos;
            },
            20000));
        EXPECT_EQ(WideWindowText(status).find(L"annot"), std::wstring::npos);
        PostMessageA(GetDlgItem(trend, SaveCsvButton), BM_CLICK, 0, 0);
        HWND dialog = viewer.WaitForOtherWindow("#32770", 20000);
        ASSERT_NE(dialog, nullptr);
        HWND name = GetDlgItem(dialog, 0x47C);
        name = name != nullptr ? name : GetDlgItem(dialog, 0x480);
        ASSERT_NE(name, nullptr);
        const std::string saved = folder + "\\hour \xC3\xA4.csv";
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(saved).c_str()));
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        ASSERT_TRUE(WaitFor([&] { return WideWindowText(status).find(L"Saved ") == 0; }, 30000))
            << Utf8(WideWindowText(status));
        EXPECT_EQ(Lines(ReadWhole(saved)).size(), rows + 1) << "a header and every row";
        PostMessageA(trend, WM_CLOSE, 0, 0);
        ASSERT_TRUE(viewer.WaitForEnd(20000));
    }
}

}  // namespace
}  // namespace tarnix::test
