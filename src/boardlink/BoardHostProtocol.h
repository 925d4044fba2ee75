// What Tarnix and its board host say to each other over their channel:
// one fixed-size request per board call, one fixed-size reply to each. Both
// are plain little-endian bytes, so that a 64-bit Tarnix under test and the
// 32-bit host of the release read them alike.
//
// A request for the second pass's setup, as it travels (289 bytes):
//   2A 00 00 00  sequence 42
//   04 00 00 00  call: WriteAdcSetup
//   00 00 00 00  board index 0
//   07 02 07 … 14 F0 01 32   the 21 bytes of the configuration block
//   00 00 …      the 128 scan words (for ReadAdcScan: the caller's buffer)
// Its reply (4 + 4 + 4 + 256 + 2 + 256 bytes): the same sequence and call, the
// library's result, the 128 scan words (zero but for ReadAdcScan), the length
// of the text and the text (Load's reason when the library cannot be used).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "board/BoardProtocol.h"
#include "measurement/Readings.h"

namespace tarnix {

enum class BoardCall : std::uint32_t {
    Load = 1,
    RescanBoards = 2,
    PickBoard = 3,
    WriteAdcSetup = 4,
    ReadAdcScan = 5,
    ReleaseBoard = 6,
};

struct BoardRequest {
    std::uint32_t sequence = 0;
    BoardCall call = BoardCall::Load;
    // The board index, or PickBoard's argument.
    std::int32_t index = 0;
    ConfigBlock config{};
    // A scan writes only the words of the block's range: the others come
    // back as the caller's buffer held them.
    ScanWords words{};
};

// The longest text a reply carries; a longer one is cut.
constexpr std::size_t ReplyTextLimit = 256;

struct BoardReply {
    std::uint32_t sequence = 0;
    BoardCall call = BoardCall::Load;
    // The call's result: an error code, PickBoard's index, or 1 when Load
    // made the library's five calls available.
    std::uint32_t result = 0;
    ScanWords words{};
    std::string text;
};

constexpr std::size_t RequestBytes = 4 + 4 + 4 + ConfigBlockSize + 2 * ScanWordCount;
constexpr std::size_t ReplyBytes = 4 + 4 + 4 + 2 * ScanWordCount + 2 + ReplyTextLimit;

using RequestFrame = std::array<std::uint8_t, RequestBytes>;
using ReplyFrame = std::array<std::uint8_t, ReplyBytes>;

RequestFrame EncodeRequest(const BoardRequest& request);
// Nothing when the call is not one of the six.
std::optional<BoardRequest> DecodeRequest(const RequestFrame& frame);

ReplyFrame EncodeReply(const BoardReply& reply);

// A reply read back: the reply, or why it cannot be taken as the answer to
// request (its size, another request's sequence or call, a text that does not
// fit or holds control bytes).
struct CheckedReply {
    std::optional<BoardReply> reply;
    std::string fault;
};
CheckedReply CheckReply(const BoardRequest& request, const std::uint8_t* bytes, std::size_t size);

}  // namespace tarnix
