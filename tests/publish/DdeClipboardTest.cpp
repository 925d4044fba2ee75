#include "publish/DdeClipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "measurement/Readings.h"
#include "publish/DdeServer.h"
#include "support/PollRecords.h"
#include "support/ReportedLines.h"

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

TEST(CopyDdeLink, PutsTheHeaderLineAndTheLinkOnTheClipboard) {
    testing::ReportedLines log;
    DdeServer server(log);
    server.SetServiceName("Tarnix");
    server.Publish(EmptyPoll());
    OwnerWindow owner;
    const UINT otherFormat = RegisterClipboardFormatA("Tarnix test leftovers");
    PutText(otherFormat, "left over");
    CopyDdeLink(owner.Handle(), server, log);
    EXPECT_EQ(ClipboardBytes(CF_TEXT),
              "Ch\t\xB0"
              "F\0"s);
    EXPECT_EQ(ClipboardBytes(LinkFormat), "Tarnix\0PTData\0Live\0"s);
    // Emptied first: nothing from before stays beside the link.
    EXPECT_EQ(ClipboardBytes(otherFormat), "(none)");
}

TEST(CopyDdeLink, BeforeStartUpCopiesAnEmptyTextAndTheDefaultService) {
    testing::ReportedLines log;
    DdeServer server(log);
    OwnerWindow owner;
    CopyDdeLink(owner.Handle(), server, log);
    EXPECT_EQ(ClipboardBytes(CF_TEXT), "\0"s);
    EXPECT_EQ(ClipboardBytes(LinkFormat), "publish_win32_test\0PTData\0Live\0"s);
}

TEST(CopyDdeLink, AClipboardHeldElsewhereIsLeftAsItWasAndLogged) {
    testing::ReportedLines log;
    DdeServer server(log);
    server.SetServiceName("Tarnix");
    server.Publish(EmptyPoll());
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
    CopyDdeLink(owner.Handle(), server, log);
    SetEvent(release);
    holder.join();
    CloseHandle(held);
    CloseHandle(release);

    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines().back().rfind("Cannot open the clipboard to copy the DDE link, error ", 0),
              0u)
        << log.Lines().back();
    EXPECT_EQ(ClipboardBytes(CF_TEXT), "kept\0"s);
    EXPECT_EQ(ClipboardBytes(LinkFormat), "(none)");
}

}  // namespace
}  // namespace tarnix
