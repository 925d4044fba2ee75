#include "SimScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tarnix::sim {
namespace {

TEST(SimScript, EmptyScriptIsTheDefaultBoard) {
    const SimScript s = ParseSimScript("");
    EXPECT_TRUE(s.Ok());
    EXPECT_EQ(s.board, 0);
    EXPECT_EQ(s.BoardAfterRescan(), 0);
    EXPECT_TRUE(s.failSetup.empty());
    EXPECT_TRUE(s.failScan.empty());
    for (const auto& w : s.words) {
        EXPECT_FALSE(w.has_value());
    }
}

TEST(SimScript, ReadsEveryDirective) {
    const SimScript s = ParseSimScript(
        "# a board that is lost and comes back elsewhere\r\n"
        "board 3\n"
        "\trescan   7   # after the rescan\n"
        "\n"
        "word 0 0\n"
        "word 127 65535\n"
        "word 8 0x9706\n"
        "word 8 38666\n"  // a later line replaces an earlier one
        "fail setup 1 5\n"
        "fail scan 2 4294967295\n"
        "fail scan 0x10 0x80000000\n"
        "unplugged 5 25\n"
        "unplugged 0x3C 70\n"
        "temperature 20 s 2412.338\n"
        "temperature 21 B 3308\n"
        "temperature 127 J -10.5\n"  // replaces the pinned word
        "temperature 0 T 100\n"
        "word 0 0\n");  // and the other way round
    ASSERT_TRUE(s.Ok()) << s.errors.front();
    EXPECT_EQ(s.board, 3);
    EXPECT_EQ(s.BoardAfterRescan(), 7);
    EXPECT_EQ(s.words[0], 0);
    EXPECT_FALSE(s.temperatures[0]);
    EXPECT_FALSE(s.words[127]);
    ASSERT_TRUE(s.temperatures[127]);
    EXPECT_EQ(s.temperatures[127]->type, ThermocoupleType::J);
    EXPECT_EQ(s.temperatures[127]->fahrenheit, -10.5);
    ASSERT_TRUE(s.temperatures[20]);
    EXPECT_EQ(s.temperatures[20]->type, ThermocoupleType::S);
    EXPECT_EQ(s.temperatures[20]->fahrenheit, 2412.338);
    EXPECT_EQ(s.words[8], 38666);
    EXPECT_FALSE(s.words[1].has_value());
    EXPECT_EQ(s.failSetup, (std::map<std::uint64_t, std::uint32_t>{{1, 5}}));
    EXPECT_EQ(s.failScan,
              (std::map<std::uint64_t, std::uint32_t>{{2, 4294967295u}, {16, 0x80000000u}}));
    // Every unplugged line adds a time, from its first second until (not
    // including) its last.
    const struct {
        double seconds;
        bool unplugged;
    } times[] = {{4.999, false}, {5, true},  {24.999, true}, {25, false},
                 {59.9, false},  {60, true}, {69.9, true},   {70, false}};
    for (const auto& t : times) {
        EXPECT_EQ(s.UnpluggedAt(t.seconds), t.unplugged) << t.seconds << " s";
    }
    // Unplugged between two moments, though plugged in at both.
    EXPECT_TRUE(s.UnpluggedDuring(4, 26));
    EXPECT_FALSE(s.UnpluggedDuring(25, 59));
    EXPECT_FALSE(ParseSimScript("").UnpluggedDuring(0, 1e9));
}

TEST(SimScript, NoneAndRescanDefaults) {
    struct Case {
        const char* text;
        std::int32_t board;
        std::int32_t afterRescan;
    };
    const Case cases[] = {
        {"board none", -1, -1},
        {"board 5", 5, 5},
        {"rescan none", 0, -1},
        {"board none\nrescan 2", -1, 2},
        {"board -2147483648", -2147483647 - 1, -2147483647 - 1},
        {"board 2147483647", 2147483647, 2147483647},
    };
    for (const Case& c : cases) {
        const SimScript s = ParseSimScript(c.text);
        ASSERT_TRUE(s.Ok()) << c.text;
        EXPECT_EQ(s.board, c.board) << c.text;
        EXPECT_EQ(s.BoardAfterRescan(), c.afterRescan) << c.text;
    }
}

TEST(SimScript, EveryFaultIsNamedWithItsLine) {
    struct Case {
        const char* text;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"bord 1", {"line 1: unknown directive \"bord\""}},
        {"board 0\n\nBOARD 1", {"line 3: unknown directive \"BOARD\""}},
        {"board", {"line 1: \"board\" takes an index or none"}},
        {"rescan 1 2", {"line 1: \"rescan\" takes an index or none"}},
        {"board two",
         {"line 1: board index \"two\" is not a number from -2147483648 to 2147483647"}},
        {"board 2147483648",
         {"line 1: board index \"2147483648\" is not a number from -2147483648 to 2147483647"}},
        {"word 128 1", {"line 1: channel \"128\" is not a number from 0 to 127"}},
        {"word -1 1", {"line 1: channel \"-1\" is not a number from 0 to 127"}},
        {"word 1 65536", {"line 1: word value \"65536\" is not a number from 0 to 65535"}},
        {"word 1 +5", {"line 1: word value \"+5\" is not a number from 0 to 65535"}},
        {"word 1 5x", {"line 1: word value \"5x\" is not a number from 0 to 65535"}},
        {"word 1 0x", {"line 1: word value \"0x\" is not a number from 0 to 65535"}},
        {"word 1", {"line 1: \"word\" takes a channel and a value"}},
        {"word 300 70000",
         {"line 1: channel \"300\" is not a number from 0 to 127",
          "line 1: word value \"70000\" is not a number from 0 to 65535"}},
        {"fail read 1 5", {"line 1: \"fail\" takes setup or scan, not \"read\""}},
        {"fail scan 1", {"line 1: \"fail\" takes setup or scan, a call number and an error code"}},
        {"fail scan 0 5",
         {"line 1: call number \"0\" is not a number from 1 to 9223372036854775807"}},
        {"fail setup 1 0", {"line 1: error code \"0\" is not a number from 1 to 4294967295"}},
        {"fail setup 1 4294967296",
         {"line 1: error code \"4294967296\" is not a number from 1 to 4294967295"}},
        {"fail setup 1 99999999999999999999999",
         {"line 1: error code \"99999999999999999999999\" is not a number from 1 to 4294967295"}},
        {"unplugged 5", {"line 1: \"unplugged\" takes the seconds it is unplugged from and until"}},
        {"unplugged 5 5", {"line 1: unplugged until 5 is not after 5"}},
        {"unplugged 9 3", {"line 1: unplugged until 3 is not after 9"}},
        {"unplugged -1 5", {"line 1: unplugged from \"-1\" is not a number from 0 to 4294967295"}},
        {"unplugged 0 4294967296",
         {"line 1: unplugged until \"4294967296\" is not a number from 0 to 4294967295"}},
        {"temperature 16 K",
         {"line 1: \"temperature\" takes a channel, a thermocouple type and degrees F"}},
        {"temperature 16 X 100", {"line 1: \"X\" is no thermocouple type"}},
        {"temperature 16 KK 100", {"line 1: \"KK\" is no thermocouple type"}},
        {"temperature 16 B 14", {"line 1: temperature \"14\" is not a number from 32 to 3308"}},
        {"temperature 16 T 752.5",
         {"line 1: temperature \"752.5\" is not a number from -454 to 752"}},
        {"temperature 16 K 1,5",
         {"line 1: temperature \"1,5\" is not a number from -454 to 2501.6"}},
        {"temperature 16 K nan",
         {"line 1: temperature \"nan\" is not a number from -454 to 2501.6"}},
        {"board 1\nbord 2\nword 1 2\nx",
         {"line 2: unknown directive \"bord\"", "line 4: unknown directive \"x\""}},
    };
    for (const Case& c : cases) {
        const SimScript s = ParseSimScript(c.text);
        EXPECT_FALSE(s.Ok()) << c.text;
        EXPECT_EQ(s.errors, c.errors) << c.text;
    }
}

TEST(SimScript, BinaryGarbageIsReportedNotTrusted) {
    std::string text = "board 1\n";
    for (int b = 0; b < 256; ++b) {
        text += static_cast<char>(b);
    }
    const SimScript s = ParseSimScript(text);
    EXPECT_FALSE(s.Ok());
    ASSERT_FALSE(s.errors.empty());
    EXPECT_EQ(s.errors.front().substr(0, 7), "line 2:");
}

TEST(SimScript, LoadsFromAFileOrSaysItCannot) {
    const std::string path = testing::TempDir() + "sim_script_test.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("board 4\r\nfail scan 3 77\r\n", f);
    std::fclose(f);
    const SimScript s = LoadSimScript(path);
    EXPECT_TRUE(s.Ok());
    EXPECT_EQ(s.board, 4);
    EXPECT_EQ(s.failScan.at(3), 77u);
    std::remove(path.c_str());

    const SimScript missing = LoadSimScript(path);
    EXPECT_EQ(missing.errors,
              std::vector<std::string>{"cannot read the script file \"" + path + "\""});
}

}  // namespace
}  // namespace tarnix::sim
