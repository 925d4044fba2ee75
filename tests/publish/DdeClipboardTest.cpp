#include "publish/DdeClipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "app/EventLog.h"
#include "measurement/Readings.h"
#include "publish/DdeServer.h"

namespace tarnix {
namespace {

using namespace std::string_literals;

// A hidden window to own the clipboard, as the main window does.
class OwnerWindow {
public:
    OwnerWindow()
        : hwnd_(CreateWindowA("STATIC", "owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr)) {}
    ~OwnerWindow() { DestroyWindow(hwnd_); }
    HWND Handle() const { return hwnd_; }

private:
    HWND hwnd_;
};

// The exact bytes of one clipboard format, or "(none)".
std::string ClipboardBytes(UINT format) {
    if (!OpenClipboard(nullptr)) {
        return "(not opened)";
    }
    std::string bytes = "(none)";
    if (HANDLE block = GetClipboardData(format)) {
        const char* data = static_cast<const char*>(GlobalLock(block));
        bytes.assign(data, GlobalSize(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return bytes;
}

void PutText(UINT format, const std::string& bytes) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    SetClipboardData(format, block);
    CloseClipboard();
}

const UINT LinkFormat = RegisterClipboardFormatA("Link");

TEST(CopyDDEButtonClick, PutsTheHeaderLineAndTheLinkOnTheClipboard) {
    DdeServer server;
    server.SetServiceName("Tarnix");
    server.PublishTable(NoReadings());
    OwnerWindow owner;
    const UINT otherFormat = RegisterClipboardFormatA("Tarnix test leftovers");
    PutText(otherFormat, "left over");
    CopyDDEButtonClick(owner.Handle(), server);
    EXPECT_EQ(ClipboardBytes(CF_TEXT),
              "Ch\t\xB0"
              "F\0"s);
    EXPECT_EQ(ClipboardBytes(LinkFormat), "Tarnix\0PTData\0Live\0"s);
    // Emptied first: nothing from before stays beside the link.
    EXPECT_EQ(ClipboardBytes(otherFormat), "(none)");
}

TEST(CopyDDEButtonClick, BeforeStartUpCopiesAnEmptyTextAndTheDefaultService) {
    DdeServer server;
    OwnerWindow owner;
    CopyDDEButtonClick(owner.Handle(), server);
    EXPECT_EQ(ClipboardBytes(CF_TEXT), "\0"s);
    EXPECT_EQ(ClipboardBytes(LinkFormat), "publish_win32_test\0PTData\0Live\0"s);
}

TEST(CopyDDEButtonClick, AClipboardHeldElsewhereIsLeftAsItWasAndLogged) {
    DdeServer server;
    server.SetServiceName("Tarnix");
    server.PublishTable(NoReadings());
    OwnerWindow owner;
    PutText(CF_TEXT, "kept\0"s);

    HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        const bool opened = OpenClipboard(nullptr);
        SetEvent(held);
        WaitForSingleObject(release, 30000);
        if (opened) {
            CloseClipboard();
        }
    });
    WaitForSingleObject(held, 30000);
    const std::size_t linesBefore = TheEventLog().Lines().size();
    CopyDDEButtonClick(owner.Handle(), server);
    SetEvent(release);
    holder.join();
    CloseHandle(held);
    CloseHandle(release);

    ASSERT_EQ(TheEventLog().Lines().size(), linesBefore + 1);
    EXPECT_EQ(TheEventLog().Lines().back().rfind(
                  "Cannot open the clipboard to copy the DDE link, error ", 0),
              0u)
        << TheEventLog().Lines().back();
    EXPECT_EQ(ClipboardBytes(CF_TEXT), "kept\0"s);
    EXPECT_EQ(ClipboardBytes(LinkFormat), "(none)");
}

}  // namespace
}  // namespace tarnix
