#include "publish/DdeClipboard.h"

#include <string>

#include "common/ClipboardOwners.h"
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

// Hands block to the clipboard, which then owns it, or says why it could not.
void PutOnClipboard(UINT format, GlobalMemory& block, Reporter& reporter) {
    if (SetClipboardData(format, block.Get()) == nullptr) {
        reporter.Report("Cannot put the DDE link on the clipboard, " + LastErrorText());
        return;
    }
    block.Release();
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
    GlobalMemory text(DdeClipboardText(server.Item().Text()));
    GlobalMemory link(DdeLinkRecord(server.ServiceName(), DdeTopicName, DdeItemName));
    if (text.Get() == nullptr || link.Get() == nullptr) {
        reporter.Report("Cannot allocate memory to copy the DDE link, " + LastErrorText());
        return;
    }
    const OpenedClipboard clipboard(owner);
    if (!clipboard.IsOpen()) {
        reporter.Report("Cannot open the clipboard to copy the DDE link, " + LastErrorText());
        return;
    }
    EmptyClipboard();
    PutOnClipboard(CF_TEXT, text, reporter);
    PutOnClipboard(linkFormat, link, reporter);
}

}  // namespace tarnix
