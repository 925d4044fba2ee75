// The board library's host: loads Zelkor.dll from the trusted folders and
// makes the board calls Tarnix asks for over the pipe end it was handed,
// until Tarnix goes. Whatever the library does to this process, Tarnix's
// files, windows and DDE conversations are elsewhere.
#include <windows.h>

#include <cstdlib>

#include "common/EndOnFault.h"
#include "device/BoardCallServer.h"
#include "device/BoardHostProtocol.h"
#include "device/TrustedLibraryFolders.h"
#include "device/ZelkorDll.h"

namespace {

// Exit codes Tarnix may see besides a fault's.
constexpr int NoPipe = 2;
constexpr int MalformedRequest = 4;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    using namespace tarnix;
    EndAtOnceOnFault();
    SearchTrustedLibraryFoldersOnly();
    // The handle's number is the one argument.
    const HANDLE pipe =
        reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::strtoull(commandLine, nullptr, 10)));
    DWORD mode = PIPE_READMODE_MESSAGE;
    if (pipe == nullptr || !SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr)) {
        return NoPipe;
    }
    BoardCallServer server;
    ZelkorDll library(server);
    for (;;) {
        RequestFrame frame;
        DWORD read = 0;
        // A broken pipe: Tarnix has ended.
        if (!ReadFile(pipe, frame.data(), static_cast<DWORD>(frame.size()), &read, nullptr)) {
            return 0;
        }
        const std::optional<BoardRequest> request =
            read == frame.size() ? DecodeRequest(frame) : std::nullopt;
        if (!request) {
            return MalformedRequest;
        }
        const ReplyFrame reply = EncodeReply(server.Answer(*request, library));
        DWORD written = 0;
        if (!WriteFile(pipe, reply.data(), static_cast<DWORD>(reply.size()), &written, nullptr)) {
            return 0;
        }
    }
}
