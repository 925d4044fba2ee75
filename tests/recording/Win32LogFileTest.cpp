/*
 * Checks Win32LogFile and Win32LogFolder on real files inside temporary folders. The file tests
 * cover opening, sharing, writing, cutting back and reading the last byte; most close the file by
 * leaving a scope before comparing the bytes on disk. The folder test moves the current directory
 * to show that the folder keeps its own path. The final test opens files while a hidden window
 * gathers shell notifications, with a marker file ending the wait.
 */
#include "recording/Win32LogFile.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "common/SystemErrorText.h"
#include "support/TempFolder.h"

namespace tarnix {
namespace {

using testing::FileExists;
using testing::HeldFile;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

// Turns an open into text: the error message, or "<opened>". The file is closed again before the
// return, so a successful call holds nothing, but it does create a missing file.
std::string OpenErrorMessage(const std::string& name) {
    try {
        Win32LogFile file(name);
    } catch (const FileOpenError& e) {
        EXPECT_EQ(e.ClassName(), "EFOpenError");
        return e.Message();
    }
    return "<opened>";
}

TEST(Win32LogFile, OpensAnExistingFileOrCreatesAMissingOne) {
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "existing" : "missing");
        TempFolder folder;
        if (existed) {
            WriteFileBytes("f.csv", "old,1\r\n");
        }
        {
            Win32LogFile file("f.csv");
            EXPECT_EQ(file.Existed(), existed);
            // An existing file opens at its start and not at its end, so appending needs
            // SeekToEnd() first; here that gives 7, the length of "old,1\r\n".
            EXPECT_EQ(file.Position(), 0);
            EXPECT_EQ(file.SeekToEnd(), existed ? 7 : 0);
        }
        EXPECT_EQ(ReadFileBytes("f.csv"), existed ? "old,1\r\n" : "");
    }
}

TEST(Win32LogFile, FileHeldWithoutWriteSharingGivesError32) {
    TempFolder folder;
    const std::string name = "Tarnix TC 2024.03.07 09.csv";
    const std::string expected =
        "Cannot open file Tarnix TC 2024.03.07 09.csv, error 32: " + SystemErrorText(32);
    {
        // Creates the file as well as holding it, since the folder is new. Sharing reading only is
        // what blocks the log's write access.
        HeldFile other(name, FILE_SHARE_READ);
        ASSERT_TRUE(other.Held());
        EXPECT_EQ(OpenErrorMessage(name), expected);
    }
    {
        // Two programs logging to one folder share the file.
        Win32LogFile first(name);
        // Succeeds while first is still open, so the class itself must share both reading and
        // writing.
        EXPECT_EQ(OpenErrorMessage(name), "<opened>");
    }
    EXPECT_EQ(OpenErrorMessage(name), "<opened>");
}

TEST(Win32LogFile, FailedOpenLeavesNothingBehind) {
    TempFolder folder;
    CreateDirectoryA("gone", nullptr);
    RemoveDirectoryA("gone");
    // Error 3 is "path not found": a missing file is created, a missing folder is not.
    EXPECT_EQ(OpenErrorMessage("gone\\f.csv"),
              "Cannot open file gone\\f.csv, error 3: " + SystemErrorText(3));
    EXPECT_FALSE(FileExists("gone"));
    WIN32_FIND_DATAA entry;
    const HANDLE find = FindFirstFileA("*", &entry);
    int entries = 0;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            ++entries;  // "." and ".." only
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    // If the search failed, the count would be 0, so this also catches that.
    EXPECT_EQ(entries, 2);
}

TEST(Win32LogFile, WritesSeeksAndCutsBack) {
    TempFolder folder;
    {
        Win32LogFile file("f.csv");
        EXPECT_EQ(file.Write(""), 0u);
        EXPECT_EQ(file.SeekToEnd(), 0);
        EXPECT_EQ(file.Write("\"Time\",\"T0\"\r\n"), 13u);
        EXPECT_EQ(file.Write("09:00:01,71.327\r\n"), 17u);
        // 13 bytes of heading and 17 of the first row.
        EXPECT_EQ(file.Position(), 30);

        // Removes the row but keeps the heading, and leaves the position at the cut. The next
        // write follows on from byte 13 without another seek.
        EXPECT_TRUE(file.TruncateAt(13));
        EXPECT_EQ(file.Position(), 13);
        EXPECT_EQ(file.SeekToEnd(), 13);
        EXPECT_EQ(file.Write("09:00:11,\r\n"), 11u);
    }
    EXPECT_EQ(ReadFileBytes("f.csv"), "\"Time\",\"T0\"\r\n09:00:11,\r\n");
}

TEST(Win32LogFile, ReadsItsLastByteAndFlushesToTheDisk) {
    TempFolder folder;
    Win32LogFile file("f.csv");
    EXPECT_EQ(file.LastByte(), -1);  // empty
    EXPECT_EQ(file.Write("09:00:01,\xB0"), 10u);
    // The byte comes back as 0 to 255. Were it sign-extended, 0xB0 would turn negative, and 0xFF
    // would look the same as the -1 for an empty file.
    EXPECT_EQ(file.LastByte(), 0xB0);
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(file.LastFailure(), "");
    // Reading moved nothing that matters: the next row goes to the end.
    EXPECT_EQ(file.SeekToEnd(), 10);
    EXPECT_EQ(file.Write("\r\n"), 2u);
    EXPECT_EQ(file.LastByte(), '\n');
    // Read while the file is still open, which works because the log shares reading.
    EXPECT_EQ(ReadFileBytes("f.csv"), "09:00:01,\xB0\r\n");
}

TEST(Win32LogFolder, NamesFilesInTheFolderCurrentWhenMadeAndRemovesThem) {
    TempFolder folder;
    // Takes the current folder at this moment, so the TempFolder has to exist first.
    Win32LogFolder files;
    EXPECT_EQ(files.PathOf("f.csv"), folder.Path() + "\\f.csv");
    // The returned file is dropped at once, which closes its handle before Remove() is called.
    files.Open("f.csv");
    EXPECT_TRUE(FileExists("f.csv"));
    files.Remove("f.csv");
    EXPECT_FALSE(FileExists("f.csv"));

    // A save dialog moves the current folder while the user browses; the
    // files stay where they were.
    TempFolder browsed;
    files.Open("g.csv");
    // A relative name now looks in browsed, so this shows that g.csv didn't follow the current
    // folder.
    EXPECT_FALSE(FileExists("g.csv"));
    EXPECT_TRUE(FileExists(folder.Path() + "\\g.csv"));
    files.Remove("g.csv");
    EXPECT_FALSE(FileExists(folder.Path() + "\\g.csv"));
}

// Collects the shell's change notifications for files anywhere below the
// desktop, as an explorer window would see them.
class ShellWatch {
public:
    // Builds a message-only window and registers it for updates below the desktop. Success is seen
    // through Registered(), which tests check before they rely on the watch.
    ShellWatch() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "TarnixShellWatch";
        RegisterClassA(&windowClass);
        window_ = CreateWindowA("TarnixShellWatch", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);
        // Stored ahead of the registration, because WindowProc needs it for the first
        // notification.
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop_);
        SHChangeNotifyEntry entry{desktop_, TRUE};
        id_ = SHChangeNotifyRegister(window_,
                                     SHCNRF_ShellLevel | SHCNRF_InterruptLevel | SHCNRF_NewDelivery,
                                     SHCNE_UPDATEITEM, Message, 1, &entry);
    }

    ~ShellWatch() {
        SHChangeNotifyDeregister(id_);
        // Comes after the deregistration, so the shell has no subscription left for this window.
        DestroyWindow(window_);
        ILFree(desktop_);
    }

    ShellWatch(const ShellWatch&) = delete;
    ShellWatch& operator=(const ShellWatch&) = delete;

    bool Registered() const { return id_ != 0; }

    // The names of updated items, in order, up to and including one that ends
    // in marker (waiting up to 10 s for it).
    std::vector<std::string> UpdatesUntil(const std::string& marker) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 10000) {
            MSG msg;
            // WindowProc runs inside this loop, on the test's own thread, so updates_ needs no
            // lock.
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&msg);
            }
            // Searches the whole list again on each pass, about every 10 ms; it may already hold
            // updates that came after the marker.
            for (const std::string& name : updates_) {
                if (name.size() >= marker.size() &&
                    name.compare(name.size() - marker.size(), marker.size(), marker) == 0) {
                    return updates_;
                }
            }
            Sleep(10);
        }
        return updates_;
    }

private:
    static constexpr UINT Message = WM_APP + 1;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == Message) {
            // The object is recovered from the window, since a window procedure is static and has
            // no this.
            auto* self = reinterpret_cast<ShellWatch*>(GetWindowLongPtrA(window, GWLP_USERDATA));
            PIDLIST_ABSOLUTE* items = nullptr;
            LONG event = 0;
            // Gives access to the notification's items until the unlock below; a null lock means
            // there is nothing to read or release.
            const HANDLE lock = SHChangeNotification_Lock(
                reinterpret_cast<HANDLE>(wParam), static_cast<DWORD>(lParam), &items, &event);
            if (lock != nullptr) {
                char path[MAX_PATH] = "";
                if (event == SHCNE_UPDATEITEM && items[0] != nullptr) {
                    SHGetPathFromIDListA(items[0], path);
                    self->updates_.push_back(path);
                }
                SHChangeNotification_Unlock(lock);
            }
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
    PIDLIST_ABSOLUTE desktop_ = nullptr;
    ULONG id_ = 0;
    // Filled by WindowProc in order of arrival and never cleared, so repeated calls to
    // UpdatesUntil() see earlier updates too.
    std::vector<std::string> updates_;
};

bool EndsWith(const std::string& text, const std::string& end) {
    // Guards the subtraction: a shorter text gives false and never a wrapped offset.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(Win32LogFile, TellsTheShellAboutEveryFileItOpened) {
    TempFolder folder;
    ShellWatch watch;
    ASSERT_TRUE(watch.Registered());

    try {
        // The folder is missing, so the constructor throws; the test then expects no notification
        // for this name.
        Win32LogFile failed("gone\\missing.csv");
    } catch (const FileOpenError&) {
    }
    { Win32LogFile written("written.csv"); }
    { Win32LogFile marker("marker.csv"); }

    // Notifications arrive in order: once the marker's is in, the others that
    // were sent are in too.
    const std::vector<std::string> updates = watch.UpdatesUntil("marker.csv");
    // One each for written.csv and marker.csv, though neither had any bytes written to it: opening
    // is enough.
    ASSERT_EQ(updates.size(), 2u);
    // The name goes to the shell as given, without a folder; the shell places
    // such a name itself.
    EXPECT_TRUE(EndsWith(updates[0], "\\written.csv")) << updates[0];
    EXPECT_TRUE(EndsWith(updates[1], "\\marker.csv")) << updates[1];
}

}  // namespace
}  // namespace tarnix
