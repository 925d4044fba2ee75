// What Tarnix hands its board host (Win32 edge): a block of memory for one
// request and its reply, the two events that say each is there, and Tarnix's
// own process, so that the host ends with it. None of them has a name: the
// host inherits them, and no other program can reach them or answer in its
// place.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

#include "boardlink/BoardHostProtocol.h"

namespace tarnix {

struct BoardHostHandles {
    HANDLE memory = nullptr;
    HANDLE requestReady = nullptr;
    HANDLE replyReady = nullptr;
    HANDLE program = nullptr;
};

// Where things lie in the block: the request, then the length the host gives
// its reply, then the reply.
constexpr std::size_t ReplyLengthAt = (RequestBytes + 3) / 4 * 4;
constexpr std::size_t ReplyAt = ReplyLengthAt + 4;
constexpr std::size_t ChannelBytes = ReplyAt + ReplyBytes;

// The handles as the host's command line carries them: four numbers.
std::string HandlesArgument(const BoardHostHandles& handles);
std::optional<BoardHostHandles> HandlesFromArgument(const char* argument);

}  // namespace tarnix
