#include "boardlink/BoardHostProtocol.h"

#include <gtest/gtest.h>

#include <string>

#include "board/RecordingZelkor.h"
#include "boardhost/BoardCallServer.h"

namespace tarnix {
namespace {

BoardRequest ScanRequest(std::uint32_t sequence) {
    BoardRequest request;
    request.sequence = sequence;
    request.call = BoardCall::ReadAdcScan;
    request.index = 3;
    request.config = InitialConfigBlock();
    request.words[5] = 1234;
    return request;
}

TEST(BoardHostProtocol, ARequestAndItsReplyCrossTheWireUnchanged) {
    const BoardRequest request = ScanRequest(0x01020304);
    const std::optional<BoardRequest> decoded = DecodeRequest(EncodeRequest(request));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->sequence, 0x01020304u);
    EXPECT_EQ(decoded->call, BoardCall::ReadAdcScan);
    EXPECT_EQ(decoded->index, 3);
    EXPECT_EQ(decoded->config, InitialConfigBlock());
    EXPECT_EQ(decoded->words, request.words);
    // Little-endian whatever the machine: the sequence's low byte first.
    EXPECT_EQ(EncodeRequest(request)[0], 0x04);

    BoardReply reply;
    reply.sequence = request.sequence;
    reply.call = request.call;
    reply.result = 0xFFFFFFFF;
    reply.words[127] = 0xBEEF;
    reply.text = "Cannot load Zelkor.dll (error 126)";
    const ReplyFrame frame = EncodeReply(reply);
    const CheckedReply checked = CheckReply(request, frame.data(), frame.size());
    ASSERT_TRUE(checked.reply) << checked.fault;
    EXPECT_EQ(checked.reply->result, 0xFFFFFFFFu);
    EXPECT_EQ(checked.reply->words, reply.words);
    EXPECT_EQ(checked.reply->text, reply.text);
}

TEST(BoardHostProtocol, ARequestForNoKnownCallIsRefused) {
    RequestFrame frame = EncodeRequest(ScanRequest(1));
    for (const std::uint8_t call : {0, 7, 255}) {
        frame[4] = call;
        EXPECT_FALSE(DecodeRequest(frame)) << int{call};
    }
}

TEST(BoardHostProtocol, AReplyThatDoesNotAnswerTheRequestIsRefusedWithItsFault) {
    const BoardRequest request = ScanRequest(42);
    BoardReply good;
    good.sequence = 42;
    good.call = BoardCall::ReadAdcScan;
    struct Case {
        const char* what;
        void (*spoil)(ReplyFrame& frame, std::size_t& size);
        const char* fault;
    };
    const Case cases[] = {
        {"cut short", [](ReplyFrame&, std::size_t& size) { size = 100; }, "a reply of 100 bytes"},
        {"too long", [](ReplyFrame&, std::size_t& size) { size = ReplyBytes + 1; },
         "a reply of 527 bytes"},
        {"an earlier request's", [](ReplyFrame& frame, std::size_t&) { frame[0] = 41; },
         "a reply to call 5 of request 41 where request 42 was due"},
        {"another call's", [](ReplyFrame& frame, std::size_t&) { frame[4] = 4; },
         "a reply to call 4 of request 42 where request 42 was due"},
        {"a text longer than the field",
         [](ReplyFrame& frame, std::size_t&) { frame[12 + 256 + 1] = 2; },
         "a reply text of 512 bytes"},
        {"a text that would break the log line",
         [](ReplyFrame& frame, std::size_t&) {
             frame[12 + 256] = 2;
             frame[12 + 256 + 2] = 'a';
             frame[12 + 256 + 3] = '\n';
         },
         "a reply text with control characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplyFrame frame = EncodeReply(good);
        std::vector<std::uint8_t> bytes(frame.begin(), frame.end());
        bytes.resize(ReplyBytes + 8);
        std::size_t size = ReplyBytes;
        c.spoil(frame, size);
        std::copy(frame.begin(), frame.end(), bytes.begin());
        const CheckedReply checked = CheckReply(request, bytes.data(), size);
        EXPECT_FALSE(checked.reply);
        EXPECT_EQ(checked.fault, c.fault);
    }
}

TEST(BoardCallServer, AScanWritesOnlyItsRangeAndTheOtherWordsComeBackAsSent) {
    RecordingZelkor zelkor;
    BoardCallServer server;
    BoardRequest setup;
    setup.call = BoardCall::WriteAdcSetup;
    setup.config = InitialConfigBlock();
    setup.config[ScanRangeHighByte] = 0x32;  // channels 32 … 63
    EXPECT_EQ(server.Answer(setup, zelkor).result, 0u);

    BoardRequest scan = ScanRequest(7);
    scan.words[100] = 555;  // a word an earlier pass filled
    const BoardReply reply = server.Answer(scan, zelkor);
    EXPECT_EQ(reply.sequence, 7u);
    EXPECT_EQ(reply.words[5], 1234);
    EXPECT_EQ(reply.words[32], 1032);
    EXPECT_EQ(reply.words[63], 1063);
    EXPECT_EQ(reply.words[64], 0);
    EXPECT_EQ(reply.words[100], 555);
    EXPECT_EQ(zelkor.calls, (std::vector<std::string>{"WriteAdcSetup 0 F0 32", "ReadAdcScan 3"}));
}

TEST(BoardCallServer, LoadSaysWhyTheLibraryCannotBeUsed) {
    struct Loading : RecordingZelkor {
        Reporter* reporter = nullptr;
        bool Load() override {
            reporter->Report("Zelkor.dll lacks the entry points Zelkor_ReadAdcScan.");
            return false;
        }
    } zelkor;
    BoardCallServer server;
    zelkor.reporter = &server;
    BoardRequest load;
    load.call = BoardCall::Load;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const BoardReply reply = server.Answer(load, zelkor);
        EXPECT_EQ(reply.result, 0u);
        EXPECT_EQ(reply.text, "Zelkor.dll lacks the entry points Zelkor_ReadAdcScan.");
    }
    RecordingZelkor loads;
    EXPECT_EQ(server.Answer(load, loads).result, 1u);
    EXPECT_EQ(server.Answer(load, loads).text, "");
}

}  // namespace
}  // namespace tarnix
