// The "Copy DDE" button's action: a ready-made DDE link on the clipboard.
#pragma once

#include <windows.h>

#include "common/Reporter.h"
#include "publish/DdeServer.h"

namespace tarnix {

// Opens the clipboard once for owner, empties it and puts two formats on it:
// CF_TEXT with the item's single-text value (the table's header line once a
// poll has run) and a NUL, and the registered "Link" format with the service,
// topic and item, each followed by a NUL. When the clipboard cannot be opened
// (another program holds it) it is left as it was and reporter says so.
void CopyDdeLink(HWND owner, const DdeServer& server, Reporter& reporter);

}  // namespace tarnix
