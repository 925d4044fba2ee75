#include "SimBoard.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "DemoBoard.h"

namespace tarnix::sim {
namespace {

using Block = std::array<std::uint8_t, ConfigBlockSize>;
using Words = std::array<std::uint16_t, BoardChannels>;
using Lines = std::vector<std::string>;

constexpr char StartBlockHex[] = "070207070707070707070707070707070014F00170";

Block StartBlock() {
    return {7, 2, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0x14, 0xF0, 1, 0x70};
}

Block PassBlock(int pass) {
    Block block = StartBlock();
    block[20] = static_cast<std::uint8_t>(16 + 34 * pass);
    return block;
}

// A board with its trace kept in memory and its clock stopped at 100 s, until
// a test moves it.
struct TracedBoard {
    Lines trace;
    double now = 100.0;
    SimBoard board;

    explicit TracedBoard(const std::string& script)
        : board(
              ParseSimScript(script), [this](const std::string& line) { trace.push_back(line); },
              [this] { return now; }) {}

    std::uint32_t Setup(std::int32_t index, Block block) {
        std::uint32_t size = ConfigBlockSize;
        return board.WriteAdcSetup(index, block.data(), &size);
    }
};

TEST(SimBoard, ProgramStartUpAndOneReadAsTraced) {
    TracedBoard b("");
    EXPECT_EQ(b.board.PickBoard(-2), 0);
    for (int i = 1; i < 32; ++i) {
        EXPECT_EQ(b.board.ReleaseBoard(i), 0u);
    }
    EXPECT_EQ(b.Setup(0, StartBlock()), 0u);
    Words words{};
    for (int pass = 0; pass < 4; ++pass) {
        EXPECT_EQ(b.Setup(0, PassBlock(pass)), 0u);
        EXPECT_EQ(b.board.ReadAdcScan(0, words.data()), 0u);
    }
    Lines expected{"PickBoard -2 -> 0"};
    for (int i = 1; i < 32; ++i) {
        expected.push_back(std::string("ReleaseBoard ") + std::to_string(i));
    }
    expected.push_back(std::string("WriteAdcSetup 0 ") + StartBlockHex + " -> 0");
    for (const char* byte20 : {"10", "32", "54", "76"}) {
        expected.push_back("WriteAdcSetup 0 070207070707070707070707070707070014F001" +
                           std::string(byte20) + " -> 0");
        expected.push_back("ReadAdcScan 0 -> 0");
    }
    EXPECT_EQ(b.trace, expected);
    for (int ch = 0; ch < BoardChannels; ++ch) {
        EXPECT_EQ(words[ch], DemoWord(ch, 100.0)) << "channel " << ch;
    }
}

TEST(SimBoard, AScanWritesOnlyTheSelectedRange) {
    TracedBoard b("word 40 1234\nword 31 4321");
    b.board.PickBoard(-2);
    Block block = StartBlock();
    block[18] = 0xA5;  // channels 0x25 … 0x3A (37 … 58)
    block[20] = 0x32;
    ASSERT_EQ(b.Setup(0, block), 0u);
    Words words;
    words.fill(0xBEEF);
    ASSERT_EQ(b.board.ReadAdcScan(0, words.data()), 0u);
    for (int ch = 0; ch < BoardChannels; ++ch) {
        const std::uint16_t expected = ch < 37 || ch > 58 ? 0xBEEF
                                       : ch == 40         ? 1234
                                                          : DemoWord(ch, 100.0);
        EXPECT_EQ(words[ch], expected) << "channel " << ch;
    }
}

TEST(SimBoard, ScriptedFailuresCountCallsOverTheRunAndChangeNothing) {
    TracedBoard b("fail setup 2 3000000000\nfail scan 1 9\nfail scan 3 10");
    b.board.PickBoard(-2);
    Words words;
    words.fill(0xBEEF);
    EXPECT_EQ(b.Setup(0, PassBlock(0)), 0u);              // setup 1
    EXPECT_EQ(b.Setup(0, PassBlock(3)), 3000000000u);     // setup 2 fails: range stays 0 … 31
    EXPECT_EQ(b.board.ReadAdcScan(0, words.data()), 9u);  // scan 1 fails: nothing written
    EXPECT_EQ(words[0], 0xBEEF);
    EXPECT_EQ(b.board.ReadAdcScan(0, words.data()), 0u);  // scan 2
    EXPECT_EQ(words[31], DemoWord(31, 100.0));
    EXPECT_EQ(words[96], 0xBEEF);
    EXPECT_EQ(b.board.ReadAdcScan(0, words.data()), 10u);  // scan 3
    EXPECT_EQ(b.board.ReadAdcScan(0, words.data()), 0u);   // scan 4
    EXPECT_EQ(b.trace[2],
              "WriteAdcSetup 0 070207070707070707070707070707070014F00176 -> 3000000000");
    EXPECT_EQ(b.trace[3], "ReadAdcScan 0 -> 9");
}

TEST(SimBoard, BoardIndexFollowsPickReleaseAndRescan) {
    TracedBoard b("board 2\nrescan 5");
    Words words{};
    EXPECT_EQ(b.Setup(2, StartBlock()), ErrorInvalidHandle);  // not picked yet
    EXPECT_EQ(b.board.PickBoard(-2), 2);
    EXPECT_EQ(b.Setup(0, StartBlock()), ErrorInvalidHandle);  // the wrong index
    EXPECT_EQ(b.board.ReadAdcScan(2, words.data()), ErrorNotReady);
    EXPECT_EQ(b.Setup(2, StartBlock()), 0u);
    EXPECT_EQ(b.board.ReadAdcScan(2, words.data()), 0u);
    b.board.ReleaseBoard(0);  // another index: the board stays picked
    EXPECT_EQ(b.board.ReadAdcScan(2, words.data()), 0u);
    b.board.ReleaseBoard(2);
    EXPECT_EQ(b.board.ReadAdcScan(2, words.data()), ErrorInvalidHandle);
    EXPECT_EQ(b.board.PickBoard(-2), 2);
    EXPECT_EQ(b.board.RescanBoards(), 0u);  // the board moves to 5
    EXPECT_EQ(b.board.ReadAdcScan(2, words.data()), ErrorInvalidHandle);
    EXPECT_EQ(b.board.PickBoard(-2), 5);
    EXPECT_EQ(b.board.PickBoard(5), 5);
    EXPECT_EQ(b.board.PickBoard(2), -1);
    // The board keeps its last block across the rescan.
    EXPECT_EQ(b.board.ReadAdcScan(5, words.data()), 0u);
    EXPECT_EQ(b.trace.back(), "ReadAdcScan 5 -> 0");
    EXPECT_EQ(b.trace[b.trace.size() - 4], "PickBoard -2 -> 5");
}

TEST(SimBoard, NoBoardAndLostBoard) {
    TracedBoard none("board none");
    EXPECT_EQ(none.board.PickBoard(-2), -1);
    EXPECT_EQ(none.Setup(-1, StartBlock()), ErrorInvalidHandle);
    EXPECT_EQ(none.trace, (Lines{"PickBoard -2 -> -1",
                                 std::string("WriteAdcSetup -1 ") + StartBlockHex + " -> 6"}));

    TracedBoard lost("rescan none");
    EXPECT_EQ(lost.board.PickBoard(-2), 0);
    lost.board.RescanBoards();
    EXPECT_EQ(lost.board.PickBoard(-2), -1);
    EXPECT_EQ(lost.Setup(0, StartBlock()), ErrorInvalidHandle);
}

TEST(SimBoard, HostileArgumentsAreRefused) {
    TracedBoard b("");
    b.board.PickBoard(-2);
    Block block = StartBlock();
    std::uint32_t size = 5;
    EXPECT_EQ(b.board.WriteAdcSetup(0, nullptr, &size), ErrorInvalidParameter);
    EXPECT_EQ(b.board.WriteAdcSetup(0, block.data(), nullptr), ErrorInvalidParameter);
    EXPECT_EQ(b.board.WriteAdcSetup(0, block.data(), &size), ErrorInvalidParameter);
    size = 4000000000u;
    EXPECT_EQ(b.board.WriteAdcSetup(0, block.data(), &size), ErrorInvalidParameter);
    block[20] = 0x80;  // channel 128 and up
    EXPECT_EQ(b.Setup(0, block), ErrorInvalidParameter);
    EXPECT_EQ(b.board.ReadAdcScan(0, nullptr), ErrorInvalidParameter);
    Words words{};
    EXPECT_EQ(b.board.ReadAdcScan(0, words.data()), ErrorNotReady);  // nothing was accepted
    EXPECT_EQ(b.trace, (Lines{"PickBoard -2 -> 0", "WriteAdcSetup 0 block null -> 87",
                              "WriteAdcSetup 0 size null -> 87", "WriteAdcSetup 0 size 5 -> 87",
                              "WriteAdcSetup 0 size 4000000000 -> 87",
                              "WriteAdcSetup 0 070207070707070707070707070707070014F00180 -> 87",
                              "ReadAdcScan 0 -> 87", "ReadAdcScan 0 -> 21"}));
}

TEST(SimBoard, AFaultyScriptFailsEveryCallAndSaysWhy) {
    TracedBoard b("board 4\nword 8 70000\nfail scan 1 5\nrescan 9");
    EXPECT_EQ(b.board.PickBoard(-2), 0);  // a board to report about
    EXPECT_EQ(b.board.ReleaseBoard(1), ErrorBadConfiguration);
    EXPECT_EQ(b.Setup(0, StartBlock()), ErrorBadConfiguration);
    Words words;
    words.fill(0xBEEF);
    EXPECT_EQ(b.board.ReadAdcScan(0, words.data()), ErrorBadConfiguration);
    EXPECT_EQ(words[0], 0xBEEF);
    EXPECT_EQ(b.board.RescanBoards(), ErrorBadConfiguration);
    EXPECT_EQ(b.board.PickBoard(-2), 0);
    EXPECT_EQ(b.trace,
              (Lines{"Script error: line 2: word value \"70000\" is not a number from 0 to 65535",
                     "PickBoard -2 -> 0", "ReleaseBoard 1",
                     std::string("WriteAdcSetup 0 ") + StartBlockHex + " -> 1610",
                     "ReadAdcScan 0 -> 1610", "RescanBoards", "PickBoard -2 -> 0"}));
}

TEST(SimBoard, AnUnpluggedBoardIsGoneUntilPluggedInAndRescanned) {
    TracedBoard b("word 3 777\nunplugged 110 130");
    Words words{};
    EXPECT_EQ(b.board.PickBoard(-2), 0);
    ASSERT_EQ(b.Setup(0, StartBlock()), 0u);
    EXPECT_EQ(b.board.ReadAdcScan(0, words.data()), 0u);

    b.now = 110;
    words[3] = 0;
    EXPECT_EQ(b.board.ReadAdcScan(0, words.data()), ErrorDeviceNotConnected);
    EXPECT_EQ(words[3], 0);
    EXPECT_EQ(b.Setup(0, StartBlock()), ErrorDeviceNotConnected);
    EXPECT_EQ(b.board.PickBoard(-2), -1);
    EXPECT_EQ(b.board.RescanBoards(), 0u);
    EXPECT_EQ(b.board.PickBoard(-2), -1);

    // Plugged in again: not picked, not configured, not listed before a rescan.
    b.now = 130;
    EXPECT_EQ(b.board.ReadAdcScan(0, words.data()), ErrorInvalidHandle);
    EXPECT_EQ(b.board.PickBoard(-2), -1);
    EXPECT_EQ(b.board.RescanBoards(), 0u);
    EXPECT_EQ(b.board.PickBoard(-2), 0);
    EXPECT_EQ(b.board.ReadAdcScan(0, words.data()), ErrorNotReady);
    ASSERT_EQ(b.Setup(0, StartBlock()), 0u);
    EXPECT_EQ(b.board.ReadAdcScan(0, words.data()), 0u);
    EXPECT_EQ(words[3], 777);
    EXPECT_EQ(b.trace[3], "ReadAdcScan 0 -> 1167");
}

TEST(SimBoard, UnpluggedBetweenTwoCallsTheBoardIsPickedAnew) {
    TracedBoard b("unplugged 101 102");
    Words words{};
    EXPECT_EQ(b.board.PickBoard(-2), 0);
    ASSERT_EQ(b.Setup(0, StartBlock()), 0u);
    b.now = 103;
    EXPECT_EQ(b.board.ReadAdcScan(0, words.data()), ErrorInvalidHandle);
    EXPECT_EQ(b.board.PickBoard(-2), -1);
    b.board.RescanBoards();
    EXPECT_EQ(b.board.PickBoard(-2), 0);
}

TEST(SimBoard, ABoardPluggedInAfterTheLibraryStartedIsFoundByARescan) {
    TracedBoard b("board 2\nunplugged 0 150");
    EXPECT_EQ(b.board.PickBoard(-2), -1);
    b.board.RescanBoards();
    EXPECT_EQ(b.board.PickBoard(-2), -1);
    b.now = 150;
    b.board.RescanBoards();
    EXPECT_EQ(b.board.PickBoard(-2), 2);
}

}  // namespace
}  // namespace tarnix::sim
