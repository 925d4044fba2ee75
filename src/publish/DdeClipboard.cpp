#include "publish/DdeClipboard.h"

#include <cstring>
#include <string>

#include "common/SystemErrorText.h"
#include "publish/DdeLinkRecord.h"
#include "publish/DdeNames.h"

namespace tarnix {

namespace {

constexpr char LinkFormatName[] = "Link";

// "error 5: Access denied." from the calling thread's last error.
std::string LastErrorText() {
    return ErrorCodeText(GetLastError());
}

// A movable block holding exactly bytes, for SetClipboardData to own.
HGLOBAL GlobalCopy(const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// Hands block to the clipboard, or frees it and says why it could not.
void PutOnClipboard(UINT format, HGLOBAL block, Reporter& reporter) {
    if (SetClipboardData(format, block) == nullptr) {
        reporter.Report("Cannot put the DDE link on the clipboard, " + LastErrorText());
        GlobalFree(block);
    }
}

}  // namespace

void CopyDdeLink(HWND owner, const DdeServer& server, Reporter& reporter) {
    const UINT linkFormat = RegisterClipboardFormatA(LinkFormatName);
    if (linkFormat == 0) {
        reporter.Report("Cannot register the clipboard format \"Link\", " + LastErrorText());
        return;
    }
    // Both blocks are ready before the clipboard is touched, so a failure on
    // the way leaves what the clipboard held.
    HGLOBAL text = GlobalCopy(DdeClipboardText(server.Item().Text()));
    HGLOBAL link = GlobalCopy(DdeLinkRecord(server.ServiceName(), DdeTopicName, DdeItemName));
    if (text == nullptr || link == nullptr || !OpenClipboard(owner)) {
        const std::string error = LastErrorText();
        if (text != nullptr) {
            GlobalFree(text);
        }
        if (link != nullptr) {
            GlobalFree(link);
        }
        reporter.Report("Cannot open the clipboard to copy the DDE link, " + error);
        return;
    }
    EmptyClipboard();
    PutOnClipboard(CF_TEXT, text, reporter);
    PutOnClipboard(linkFormat, link, reporter);
    CloseClipboard();
}

}  // namespace tarnix
