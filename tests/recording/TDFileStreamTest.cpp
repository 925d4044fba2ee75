/*
 * Runs TDFileStream against real files, addressed by names relative to a TempFolder that each disk
 * test makes first. The opening test needs no disk: it compares the computed CreateFile arguments
 * with a table. The others open streams in inner scopes, because a file's final bytes, or its
 * absence, are checked after the stream's destructor has closed it. Opens that are expected to
 * fail mostly go through one helper that turns the exception into text. The last test pairs the
 * streams with a hidden window that collects shell notifications, and uses a marker file to know
 * when to stop waiting.
 */
#include "recording/TDFileStream.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "common/SystemErrorText.h"
#include "recording/TempFolder.h"

namespace tarnix {
namespace {

using testing::FileExists;
using testing::HeldFile;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

// The flags act independently. Sharing starts at 3 (read and write); dfDenyRead takes away 1,
// dfDenyWrite takes away 2 and dfDeleteOnClose adds 4. So 0xFF gives 3 - 1 - 2 + 4 = 4, and its
// attributes are 0x80 + 0x20000000 + 0x04000000 = 0x24000080.
TEST(CreateFileArgumentsFor, MapsEachFlag) {
    const struct {
        TDFileMode mode;
        CreateFileArguments args;
    } cases[] = {
        // access, share, disposition, attributes
        {0x00, {0, 3, OPEN_EXISTING, 0x80}},
        {dfCreate, {0, 3, CREATE_NEW, 0x80}},
        {dfAlways, {0, 3, OPEN_ALWAYS, 0x80}},
        {dfCreate | dfAlways, {0, 3, CREATE_ALWAYS, 0x80}},
        {dfRead, {0x80000000, 3, OPEN_EXISTING, 0x80}},
        {dfWrite, {0x40000000, 3, OPEN_EXISTING, 0x80}},
        {dfReadWrite, {0xC0000000, 3, OPEN_EXISTING, 0x80}},
        {0x0E, {0xC0000000, 3, OPEN_ALWAYS, 0x80}},  // how the hourly log opens
        {dfReadWrite | dfDenyRead, {0xC0000000, 2, OPEN_EXISTING, 0x80}},
        {dfReadWrite | dfDenyWrite, {0xC0000000, 1, OPEN_EXISTING, 0x80}},
        {dfDenyRead | dfDenyWrite, {0, 0, OPEN_EXISTING, 0x80}},
        {dfNoBuffering, {0, 3, OPEN_EXISTING, 0x20000080}},
        {dfDeleteOnClose, {0, 7, OPEN_EXISTING, 0x04000080}},
        {dfDenyRead | dfDenyWrite | dfDeleteOnClose, {0, 4, OPEN_EXISTING, 0x04000080}},
        {0xFF, {0xC0000000, 4, CREATE_ALWAYS, 0x24000080}},
    };
    for (const auto& c : cases) {
        const CreateFileArguments args = CreateFileArgumentsFor(c.mode);
        // int() prints the mode as a number whatever integer type TDFileMode is.
        EXPECT_EQ(args.access, c.args.access) << "mode " << int(c.mode);
        EXPECT_EQ(args.share, c.args.share) << "mode " << int(c.mode);
        EXPECT_EQ(args.disposition, c.args.disposition) << "mode " << int(c.mode);
        EXPECT_EQ(args.attributes, c.args.attributes) << "mode " << int(c.mode);
    }
    // Pins the values behind the literal 0x0E row: 0x02 | 0x0C is open-always with read and write.
    EXPECT_EQ(dfOpenAlways, 0x02);
    EXPECT_EQ(dfReadWrite, 0x0C);
}

// Gives the exception's message, or "<opened>" when the constructor succeeds. The stream lives
// only inside the try block, so a successful call has already closed the file again, though it may
// have created it. Any other exception type passes through and fails the calling test.
std::string OpenErrorMessage(const std::string& name, TDFileMode mode) {
    try {
        TDFileStream stream(name, mode);
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.ClassName(), "EFOpenError");
        return e.Message();
    }
    return "<opened>";
}

// Each row states whether f.csv exists beforehand, then checks the open and the bytes left
// afterwards. Nothing is written through the stream, so any change to the content comes from the
// disposition alone: only dfCreate | dfAlways empties an existing file.
TEST(TDFileStream, OpensOrCreatesAsTheDispositionSays) {
    const std::string before = "old,1\r\n";
    const struct {
        TDFileMode mode;
        bool existed;
        const char* failure;  // the message up to the system's text, or null
        const char* after;    // the file's bytes once the stream is closed
    } cases[] = {
        {dfOpenAlways | dfReadWrite, false, nullptr, ""},
        {dfOpenAlways | dfReadWrite, true, nullptr, "old,1\r\n"},
        {dfCreate | dfReadWrite, false, nullptr, ""},
        {dfCreate | dfReadWrite, true, "Cannot create file f.csv, error 80: ", "old,1\r\n"},
        {dfCreate | dfAlways | dfReadWrite, false, nullptr, ""},
        {dfCreate | dfAlways | dfReadWrite, true, nullptr, ""},
        {dfReadWrite, false, "Cannot open file f.csv, error 2: ", "<missing>"},
        {dfReadWrite, true, nullptr, "old,1\r\n"},
        {dfRead, true, nullptr, "old,1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.existed ? ", existing" : ", missing"));
        // Made anew for each row, so that a file left by one row can't count as existing in the
        // next.
        TempFolder folder;
        if (c.existed) {
            WriteFileBytes("f.csv", before);
        }
        if (c.failure != nullptr) {
            // The failing rows come in two kinds: CREATE_NEW on a file that exists gives 80 (file
            // exists), and OPEN_EXISTING on a missing one gives 2 (file not found).
            const std::uint32_t code = c.existed ? 80 : 2;
            EXPECT_EQ(OpenErrorMessage("f.csv", c.mode), c.failure + SystemErrorText(code));
        } else {
            TDFileStream stream("f.csv", c.mode);
            EXPECT_EQ(stream.Position(), 0);
            // Since nothing is written, the size on opening already equals the final size: 7 for
            // "old,1\r\n", 0 for a new or emptied file.
            EXPECT_EQ(stream.Size(), static_cast<std::int64_t>(std::string(c.after).size()));
            EXPECT_EQ(stream.FileName(), "f.csv");
            // Only a disposition that may create the file tells whether it did.
            const bool mayCreate = (c.mode & dfAlways) != 0;
            // Plain dfReadWrite on an existing file therefore expects false, while dfCreate |
            // dfAlways expects true even though it empties the file it found.
            EXPECT_EQ(stream.OpenedExisting(), mayCreate && c.existed);
        }
        // Reached after the stream's scope has ended. For the row whose open fails on a missing
        // file, the helper's "<missing>" shows that the attempt created nothing.
        EXPECT_EQ(ReadFileBytes("f.csv"), c.after);
    }
}

TEST(TDFileStream, FileHeldWithoutWriteSharingGivesError32) {
    TempFolder folder;
    const std::string name = "Tarnix TC 2024.03.07 09.csv";
    const std::string expected =
        "Cannot open file Tarnix TC 2024.03.07 09.csv, error 32: " + SystemErrorText(32);
    {
        // The folder is new, so this also creates the file. The later opens in this test without
        // dfAlways depend on it being there.
        HeldFile other(name, FILE_SHARE_READ);
        ASSERT_TRUE(other.Held());
        EXPECT_EQ(OpenErrorMessage(name, dfOpenAlways | dfReadWrite), expected);
    }
    {
        // The same through the stream's own deny flag.
        TDFileStream first(name, dfReadWrite | dfDenyWrite);
        // dfDenyWrite leaves only read sharing (1), which clashes with the write access asked for
        // here.
        EXPECT_EQ(OpenErrorMessage(name, dfOpenAlways | dfReadWrite), expected);
        EXPECT_EQ(OpenErrorMessage(name, dfRead), "<opened>");  // reading stays shared
    }
    {
        // Here sharing is 2, write only, so even a plain reader is refused.
        TDFileStream first(name, dfRead | dfDenyRead);
        EXPECT_EQ(OpenErrorMessage(name, dfRead),
                  "Cannot open file " + name + ", error 32: " + SystemErrorText(32));
    }
    // With every holder out of scope the same open succeeds, so the refusals came from sharing and
    // not from the file.
    EXPECT_EQ(OpenErrorMessage(name, dfOpenAlways | dfReadWrite), "<opened>");
}

TEST(TDFileStream, FailedOpenLeavesNothingBehind) {
    TempFolder folder;
    CreateDirectoryA("gone", nullptr);
    RemoveDirectoryA("gone");
    // Covers OPEN_ALWAYS, CREATE_ALWAYS with delete-on-close, and CREATE_NEW. Each could create a
    // file, but none creates the folder missing from the path, hence error 3 (path not found).
    for (TDFileMode mode : {TDFileMode(dfOpenAlways | dfReadWrite), TDFileMode(0xFF),
                            TDFileMode(dfCreate | dfWrite)}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        // The wording follows dfCreate alone: 0xFF contains it and says "create", while
        // dfOpenAlways may also create a file but says "open".
        const std::string prefix = (mode & dfCreate) ? "Cannot create file " : "Cannot open file ";
        EXPECT_EQ(OpenErrorMessage("gone\\f.csv", mode),
                  prefix + "gone\\f.csv, error 3: " + SystemErrorText(3));
        EXPECT_FALSE(FileExists("gone"));
    }
    // Counts whatever is in the current folder. If the search itself fails, the count stays 0 and
    // the check for 2 fails too.
    WIN32_FIND_DATAA entry;
    const HANDLE find = FindFirstFileA("*", &entry);
    int entries = 0;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            ++entries;  // "." and ".." only
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    EXPECT_EQ(entries, 2);
}

TEST(TDFileStream, WritesReadsSeeksAndCutsBack) {
    TempFolder folder;
    {
        TDFileStream stream("f.csv", dfOpenAlways | dfReadWrite);
        EXPECT_EQ(stream.WriteString(""), 0u);
        EXPECT_EQ(stream.Size(), 0);
        EXPECT_EQ(stream.WriteString("\"Time\",\"T0\"\r\n"), 13u);
        EXPECT_EQ(stream.WriteString("09:00:01,71.327\r\n"), 17u);
        EXPECT_EQ(stream.Position(), 30);

        // Offset 13 is the start of the second row, just after the 13-byte heading.
        EXPECT_EQ(stream.Seek(13, SeekOrigin::Beginning), 13);
        char buffer[32] = {};
        EXPECT_EQ(stream.Read(buffer, 8), 8u);
        EXPECT_EQ(std::string(buffer, 8), "09:00:01");
        // 30 bytes less 2 gives 28, so the next read finds 2 bytes although 32 are asked for, and
        // ends at 30.
        EXPECT_EQ(stream.Seek(-2, SeekOrigin::End), 28);
        EXPECT_EQ(stream.Read(buffer, sizeof buffer), 2u);  // short at the end
        EXPECT_EQ(stream.Seek(-4, SeekOrigin::Current), 26);
        // A position before the start is refused with -1.
        EXPECT_EQ(stream.Seek(-1, SeekOrigin::Beginning), -1);

        // Cutting also moves the position to the new end. The next write thus lands at 13 and
        // leaves no gap.
        EXPECT_TRUE(stream.SetSize(13));
        EXPECT_EQ(stream.Position(), 13);
        EXPECT_EQ(stream.Size(), 13);
        EXPECT_EQ(stream.WriteString("09:00:11,\r\n"), 11u);
    }
    EXPECT_EQ(ReadFileBytes("f.csv"), "\"Time\",\"T0\"\r\n09:00:11,\r\n");
}

TEST(TDFileStream, WriteThatTheSystemRefusesGivesZero) {
    TempFolder folder;
    WriteFileBytes("f.csv", "kept");
    {
        // Opened without write access, so the system rejects the write; the stream reports that as
        // 0 bytes and doesn't throw.
        TDFileStream stream("f.csv", dfRead);
        EXPECT_EQ(stream.WriteString("lost"), 0u);
    }
    EXPECT_EQ(ReadFileBytes("f.csv"), "kept");
}

TEST(TDFileStream, DeleteOnCloseRemovesTheFile) {
    TempFolder folder;
    {
        TDFileStream stream("scratch.tmp", dfCreate | dfReadWrite | dfDeleteOnClose);
        EXPECT_EQ(stream.WriteString("x"), 1u);
        // The name stays visible while the handle is open and goes when the last handle closes.
        EXPECT_TRUE(FileExists("scratch.tmp"));
    }
    EXPECT_FALSE(FileExists("scratch.tmp"));
}

// Collects the shell's change notifications for files anywhere below the
// desktop, as an explorer window would see them.
class ShellWatch {
public:
    // Sets up a message-only window and subscribes it to item updates for the desktop and
    // everything below it.
    ShellWatch() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "TarnixShellWatch";
        RegisterClassA(&windowClass);
        window_ = CreateWindowA("TarnixShellWatch", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);
        // Must come before the registration: WindowProc finds its object through this pointer as
        // soon as a notification is dispatched.
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop_);
        SHChangeNotifyEntry entry{desktop_, TRUE};
        // SHCNRF_NewDelivery makes wParam and lParam a handle and process id that
        // SHChangeNotification_Lock has to open. An id of 0 means the registration failed.
        id_ = SHChangeNotifyRegister(window_,
                                     SHCNRF_ShellLevel | SHCNRF_InterruptLevel | SHCNRF_NewDelivery,
                                     SHCNE_UPDATEITEM, Message, 1, &entry);
    }

    ~ShellWatch() {
        // Ends the subscription first, so the shell no longer has a destroyed window as its
        // target.
        SHChangeNotifyDeregister(id_);
        DestroyWindow(window_);
        ILFree(desktop_);
    }

    // The window holds this object's address and the destructor releases its handles, so a copy
    // would break both.
    ShellWatch(const ShellWatch&) = delete;
    ShellWatch& operator=(const ShellWatch&) = delete;

    bool Registered() const { return id_ != 0; }

    // The names of updated items, in order, up to and including one that ends
    // in marker (waiting up to 10 s for it).
    std::vector<std::string> UpdatesUntil(const std::string& marker) {
        const DWORD start = GetTickCount();
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps to 0.
        while (GetTickCount() - start < 10000) {
            MSG msg;
            // Notifications reach WindowProc only while this thread pumps messages, so updates_
            // grows here and nowhere else.
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&msg);
            }
            for (const std::string& name : updates_) {
                if (name.size() >= marker.size() &&
                    name.compare(name.size() - marker.size(), marker.size(), marker) == 0) {
                    return updates_;
                }
            }
            Sleep(10);
        }
        // After a timeout the caller gets what did arrive, and has to check the count itself.
        return updates_;
    }

private:
    static constexpr UINT Message = WM_APP + 1;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == Message) {
            auto* self = reinterpret_cast<ShellWatch*>(GetWindowLongPtrA(window, GWLP_USERDATA));
            PIDLIST_ABSOLUTE* items = nullptr;
            LONG event = 0;
            // The items belong to the locked block and are valid only until the unlock, so the
            // path is copied out before then.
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
    std::vector<std::string> updates_;
};

// The length test comes first because the unsigned subtraction would wrap for a text shorter than
// the ending.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(TDFileStream, TellsTheShellOnlyAboutFilesItCouldChange) {
    TempFolder folder;
    // Made before the watch starts, so that only the later opens are under observation.
    WriteFileBytes("read.csv", "x");
    ShellWatch watch;
    ASSERT_TRUE(watch.Registered());

    { TDFileStream reading("read.csv", dfRead); }
    try {
        // Asks for write access and deletion, but the file doesn't exist: a failed open must stay
        // silent whatever its mode.
        TDFileStream failed("missing.csv", dfReadWrite | dfDeleteOnClose);
    } catch (const EFOpenError&) {
    }
    { TDFileStream written("written.csv", dfOpenAlways | dfReadWrite); }
    { TDFileStream marker("marker.csv", dfCreate | dfWrite); }

    // Notifications arrive in order: once the marker's is in, the others that
    // were sent are in too.
    const std::vector<std::string> updates = watch.UpdatesUntil("marker.csv");
    // Exactly two means that neither the read-only stream nor the failed open sent anything.
    // ASSERT stops the test before the indexing below if one is lacking.
    ASSERT_EQ(updates.size(), 2u);
    // The name goes to the shell as given, without a folder; the shell places
    // such a name itself.
    EXPECT_TRUE(EndsWith(updates[0], "\\written.csv")) << updates[0];
    EXPECT_TRUE(EndsWith(updates[1], "\\marker.csv")) << updates[1];
}

}  // namespace
}  // namespace tarnix
