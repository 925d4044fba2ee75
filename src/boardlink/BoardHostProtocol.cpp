#include "boardlink/BoardHostProtocol.h"

#include <algorithm>

namespace tarnix {

namespace {

void Put32(std::uint8_t* at, std::uint32_t value) {
    for (int byte = 0; byte < 4; ++byte) {
        at[byte] = static_cast<std::uint8_t>(value >> (8 * byte));
    }
}

std::uint32_t Get32(const std::uint8_t* at) {
    std::uint32_t value = 0;
    for (int byte = 0; byte < 4; ++byte) {
        value |= static_cast<std::uint32_t>(at[byte]) << (8 * byte);
    }
    return value;
}

void PutWords(std::uint8_t* at, const ScanWords& words) {
    for (std::size_t word = 0; word < words.size(); ++word) {
        at[2 * word] = static_cast<std::uint8_t>(words[word]);
        at[2 * word + 1] = static_cast<std::uint8_t>(words[word] >> 8);
    }
}

void GetWords(const std::uint8_t* at, ScanWords& words) {
    for (std::size_t word = 0; word < words.size(); ++word) {
        words[word] = static_cast<std::uint16_t>(at[2 * word] | at[2 * word + 1] << 8);
    }
}

bool KnownCall(std::uint32_t call) {
    return call >= static_cast<std::uint32_t>(BoardCall::Load) &&
           call <= static_cast<std::uint32_t>(BoardCall::ReleaseBoard);
}

constexpr std::size_t RequestWordsAt = 12 + ConfigBlockSize;
constexpr std::size_t WordsAt = 12;
constexpr std::size_t TextLengthAt = WordsAt + 2 * ScanWordCount;
constexpr std::size_t TextAt = TextLengthAt + 2;

}  // namespace

RequestFrame EncodeRequest(const BoardRequest& request) {
    RequestFrame frame{};
    Put32(&frame[0], request.sequence);
    Put32(&frame[4], static_cast<std::uint32_t>(request.call));
    Put32(&frame[8], static_cast<std::uint32_t>(request.index));
    std::copy(request.config.begin(), request.config.end(), frame.begin() + 12);
    PutWords(&frame[RequestWordsAt], request.words);
    return frame;
}

std::optional<BoardRequest> DecodeRequest(const RequestFrame& frame) {
    const std::uint32_t call = Get32(&frame[4]);
    if (!KnownCall(call)) {
        return std::nullopt;
    }
    BoardRequest request;
    request.sequence = Get32(&frame[0]);
    request.call = static_cast<BoardCall>(call);
    request.index = static_cast<std::int32_t>(Get32(&frame[8]));
    std::copy_n(frame.begin() + 12, ConfigBlockSize, request.config.begin());
    GetWords(&frame[RequestWordsAt], request.words);
    return request;
}

ReplyFrame EncodeReply(const BoardReply& reply) {
    ReplyFrame frame{};
    Put32(&frame[0], reply.sequence);
    Put32(&frame[4], static_cast<std::uint32_t>(reply.call));
    Put32(&frame[8], reply.result);
    PutWords(&frame[WordsAt], reply.words);
    const std::size_t length = std::min(reply.text.size(), ReplyTextLimit);
    frame[TextLengthAt] = static_cast<std::uint8_t>(length);
    frame[TextLengthAt + 1] = static_cast<std::uint8_t>(length >> 8);
    std::copy_n(reply.text.begin(), length, frame.begin() + TextAt);
    return frame;
}

CheckedReply CheckReply(const BoardRequest& request, const std::uint8_t* bytes, std::size_t size) {
    if (size != ReplyBytes) {
        return {std::nullopt, "a reply of " + std::to_string(size) + " bytes"};
    }
    const std::uint32_t sequence = Get32(bytes);
    const std::uint32_t call = Get32(bytes + 4);
    if (sequence != request.sequence || call != static_cast<std::uint32_t>(request.call)) {
        return {std::nullopt, "a reply to call " + std::to_string(call) + " of request " +
                                  std::to_string(sequence) + " where request " +
                                  std::to_string(request.sequence) + " was due"};
    }
    const std::size_t length = bytes[TextLengthAt] | std::size_t{bytes[TextLengthAt + 1]} << 8;
    if (length > ReplyTextLimit) {
        return {std::nullopt, "a reply text of " + std::to_string(length) + " bytes"};
    }
    BoardReply reply;
    reply.sequence = sequence;
    reply.call = request.call;
    reply.result = Get32(bytes + 8);
    GetWords(bytes + WordsAt, reply.words);
    reply.text.assign(reinterpret_cast<const char*>(bytes + TextAt), length);
    // The text goes into the event log as one line.
    if (std::any_of(reply.text.begin(), reply.text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        return {std::nullopt, "a reply text with control characters"};
    }
    return {reply, ""};
}

}  // namespace tarnix
