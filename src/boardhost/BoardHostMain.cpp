// The board library's host: loads Zelkor.dll from the trusted folders and
// makes the board calls Tarnix asks for over the channel it was handed, until
// Tarnix goes. Whatever the library does to this process, Tarnix's files,
// windows and DDE conversations are elsewhere.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "boardhost/BoardCallServer.h"
#include "boardhost/ZelkorDll.h"
#include "boardlink/BoardHostChannel.h"
#include "boardlink/BoardHostProtocol.h"
#include "common/EndOnFault.h"
#include "common/TrustedLibraryFolders.h"

namespace {

// Exit codes Tarnix may see besides a fault's.
constexpr int NoChannel = 2;
constexpr int MalformedRequest = 4;

// How long the host waits for the next request before it also watches for
// Tarnix's end.
constexpr DWORD IdleCheckMs = 100;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    using namespace tarnix;
    EndAtOnceOnFault();
    SearchTrustedLibraryFoldersOnly();
    const std::optional<BoardHostHandles> handles = HandlesFromArgument(commandLine);
    std::uint8_t* const view =
        handles ? static_cast<std::uint8_t*>(MapViewOfFile(
                      handles->memory, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, ChannelBytes))
                : nullptr;
    if (view == nullptr) {
        return NoChannel;
    }
    BoardCallServer server;
    ZelkorDll library(server);
    const HANDLE waits[] = {handles->requestReady, handles->program};
    bool replied = false;
    for (;;) {
        // The reply is signalled and the next request waited for in one call;
        // between requests, Tarnix's end ends its host too.
        DWORD woke = replied ? SignalObjectAndWait(handles->replyReady, handles->requestReady,
                                                   IdleCheckMs, FALSE)
                             : WAIT_TIMEOUT;
        if (woke != WAIT_OBJECT_0) {
            woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        }
        if (woke != WAIT_OBJECT_0) {
            return 0;
        }
        RequestFrame frame;
        std::copy_n(view, frame.size(), frame.begin());
        const std::optional<BoardRequest> request = DecodeRequest(frame);
        if (!request) {
            return MalformedRequest;
        }
        const ReplyFrame reply = EncodeReply(server.Answer(*request, library));
        std::copy(reply.begin(), reply.end(), view + ReplyAt);
        const std::uint32_t length = static_cast<std::uint32_t>(reply.size());
        std::memcpy(view + ReplyLengthAt, &length, sizeof length);
        replied = true;
    }
}
