// A board host that answers amiss, for the host binding's test: built as
// tarnix-board.exe beside that test, where the binding starts its host. It
// answers every request as BOARD_HOST_FAULT says:
//   sequence   with the sequence of the request before
//   length     with a reply of 100 bytes
//   text       with a text holding a line break
//   exit       not at all: it ends with code 5
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "boardlink/BoardHostChannel.h"
#include "boardlink/BoardHostProtocol.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    using namespace tarnix;
    char value[32] = {};
    GetEnvironmentVariableA("BOARD_HOST_FAULT", value, sizeof value);
    const std::string fault = value;
    const std::optional<BoardHostHandles> handles = HandlesFromArgument(commandLine);
    if (!handles) {
        return 2;
    }
    auto* view = static_cast<std::uint8_t*>(
        MapViewOfFile(handles->memory, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, ChannelBytes));
    while (WaitForSingleObject(handles->requestReady, INFINITE) == WAIT_OBJECT_0) {
        if (fault == "exit") {
            return 5;
        }
        RequestFrame frame;
        std::copy_n(view, frame.size(), frame.begin());
        const std::optional<BoardRequest> request = DecodeRequest(frame);
        BoardReply reply;
        reply.sequence = request->sequence - (fault == "sequence" ? 1 : 0);
        reply.call = request->call;
        reply.text = fault == "text" ? "two\nlines" : "";
        const ReplyFrame bytes = EncodeReply(reply);
        std::copy(bytes.begin(), bytes.end(), view + ReplyAt);
        const std::uint32_t length = fault == "length" ? 100 : ReplyBytes;
        std::memcpy(view + ReplyLengthAt, &length, sizeof length);
        SetEvent(handles->replyReady);
    }
    return 0;
}
