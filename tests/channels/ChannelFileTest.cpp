#include "channels/ChannelFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnix {
namespace {

using Lines = std::vector<std::string>;

std::optional<ChannelSetting> Setting(std::string name, std::optional<MilliDegrees> low,
                                      std::optional<MilliDegrees> high) {
    return ChannelSetting{std::move(name), low, high};
}

std::string Line(int number, const std::string& problem) {
    return "Channel file \"Tarnix channels.csv\", line " + std::to_string(number) + ": " + problem;
}

// The same plant as spreadsheets save it: with a comma list separator and a
// point, with a semicolon and a decimal comma, in UTF-8 with a mark and in
// the user's code page, columns in another order, blank lines and CR LF.
TEST(ChannelFile, ReadsTheFileAsSpreadsheetsSaveIt) {
    const struct {
        const char* what;
        std::string bytes;
        char listSeparator;
        char decimalSymbol;
        bool utf8;
        const char* quench;  // channel 17's name in the file's encoding
    } cases[] = {
        {"comma, point, UTF-8 with a mark",
         "\xEF\xBB\xBF"
         "Channel,Name,Low limit,High limit\r\n"
         "0,Kiln 3 top,1200,1450.5\r\n"
         "17,\"Quench \"\"inlet\"\", east\",,180\r\n"
         "\r\n"
         "119,Stack \xC3\xB6, -40 ,\r\n",
         ',', '.', true, "Quench \"inlet\", east"},
        {"semicolon, decimal comma, code page, other order",
         "High (\xB0"
         "F);name;CH;LOW;Notes\n"
         "1450,5;Kiln 3 top;0;1200;fired 2024\n"
         "180;\"Quench \"\"inlet\"\", east\";17;;\n"
         "\n"
         ";Stack \xF6;119;-40;\n",
         ';', ',', false, "Quench \"inlet\", east"},
        {"a comma file where the user's separator is a semicolon",
         "Ch,Name,Min,Max\n0,Kiln 3 top,1200,1450.5\n17,\"Quench \"\"inlet\"\", east\",,180\n"
         "119,Stack \xF6,-40,\n",
         ';', ',', false, "Quench \"inlet\", east"},
    };
    for (const auto& c : cases) {
        const ChannelFile file = ReadChannelFile(c.bytes, c.listSeparator, c.decimalSymbol);
        EXPECT_TRUE(file.problems.empty()) << c.what << ": " << file.problems[0];
        EXPECT_EQ(file.utf8, c.utf8) << c.what;
        EXPECT_EQ(file.channels[0], Setting("Kiln 3 top", 1200000, 1450500)) << c.what;
        EXPECT_EQ(file.channels[17], Setting(c.quench, std::nullopt, 180000)) << c.what;
        EXPECT_EQ(file.channels[119],
                  Setting(c.utf8 ? "Stack \xC3\xB6" : "Stack \xF6", -40000, std::nullopt))
            << c.what;
        EXPECT_FALSE(file.channels[1]) << c.what;
    }
}

// Each bad line is one line naming the file, the line and what is wrong; the
// good lines apply.
TEST(ChannelFile, SaysEachBadLineAndUsesTheGoodOnes) {
    const std::string bytes =
        "Channel,Name,Low,High\n"
        "0,Kiln,100,200\n"
        "120,Beyond,,\n"
        "x,Nothing,,\n"
        "3,Warm,abc,\n"
        "4,Hot,,2600\n"
        "5,Upside,300,200\n"
        "0,Again,,\n"
        "6,Fine,-450,2500\n"
        "7,Only a name\n";
    const ChannelFile file = ReadChannelFile(bytes, ',', '.');
    EXPECT_EQ(file.problems,
              (Lines{Line(3, "there is no channel \"120\" (channels are 0 to 119)."),
                     Line(4, "there is no channel \"x\" (channels are 0 to 119)."),
                     Line(5, "the low limit \"abc\" is no number."),
                     Line(6, "the high limit \"2600\" is outside the type K range (-450 to 2500)."),
                     Line(7, "the low limit is above the high limit."),
                     Line(8, "channel 0 was given on line 2 already.")}));
    EXPECT_EQ(file.channels[0], Setting("Kiln", 100000, 200000));
    EXPECT_FALSE(file.channels[3]);
    EXPECT_FALSE(file.channels[4]);
    EXPECT_FALSE(file.channels[5]);
    EXPECT_EQ(file.channels[6], Setting("Fine", -450000, 2500000));
    EXPECT_EQ(file.channels[7], Setting("Only a name", std::nullopt, std::nullopt));
}

ChannelSensor Sensor(ThermocoupleType type, MilliDegrees offset) {
    return ChannelSensor{type, offset};
}

// Types in any case under any of their words, offsets, and the unit each
// column is written in: the same plant in °F and in °C reads alike.
TEST(ChannelFile, ReadsEachChannelsTypeAndOffsetInTheUnitOfItsColumn) {
    using T = ThermocoupleType;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"\xC2\xB0"
         "F, words \"Type\" and \"Offset\"",
         "Channel,Name,Type,Low (\xC2\xB0"
         "F),High,Offset \xC2\xB0"
         "F\n"
         "17,Kiln top,S,1832,2732,1.8\n"
         "18,Quench,j,,,-0.9\n"
         "19,Hall,,,,\n"
         "20,Stack,K,,,0\n"},
        {"\xC2\xB0"
         "C, words \"TC\" and \"Correction\"",
         "Ch;Name;TC;Low limit (\xC2\xB0"
         "C);High (C);Correction (\xC2\xB0"
         "c)\n"
         "17;Kiln top;s;1000;1500;1\n"
         "18;Quench;J;;;-0,5\n"
         "19;Hall;;;;\n"
         "20;Stack;k;;;0\n"},
        {"code page \xB0"
         "C, word \"Thermocouple\"",
         "Thermocouple,Channel,Name,Min \xB0"
         "C,Max \xB0"
         "C,Offset (\xB0"
         "C)\n"
         "S,17,Kiln top,1000,1500,1\n"
         "J,18,Quench,,,-0.5\n"
         ",19,Hall,,,\n"
         "K,20,Stack,,,\n"},
    };
    for (const auto& c : cases) {
        const ChannelFile file = ReadChannelFile(c.bytes, ',', ',');
        EXPECT_TRUE(file.problems.empty()) << c.what << ": " << file.problems[0];
        EXPECT_EQ(file.channels[17], Setting("Kiln top", 1832000, 2732000)) << c.what;
        EXPECT_EQ(file.sensors[17], Sensor(T::S, 1800)) << c.what;
        EXPECT_EQ(file.sensors[18], Sensor(T::J, -900)) << c.what;
        EXPECT_EQ(file.sensors[19], Sensor(T::K, 0)) << c.what;
        EXPECT_EQ(file.sensors[20], Sensor(T::K, 0)) << c.what;
        EXPECT_EQ(file.sensors[21], Sensor(T::K, 0)) << c.what;
    }
}

// A bad type or offset is a bad line; a line that would give its channel a
// type or an offset and is bad leaves that channel without readings (not read
// as type K) until it is mended. Limits are held to the channel's own type.
TEST(ChannelFile, BadTypesOffsetsAndLimitsForTheType) {
    const struct {
        const char* line;
        std::string problem;  // empty: a good line
        std::optional<ThermocoupleType> type;
    } cases[] = {
        {"5,X,,,Q,",
         "the type \"Q\" is no thermocouple type (J, K, T, E, N, R, S or B). "
         "Channel 5 has no readings until the line is mended.",
         std::nullopt},
        {"5,X,,,type K,",
         "the type \"type K\" is no thermocouple type (J, K, T, E, N, R, S or "
         "B). Channel 5 has no readings until the line is mended.",
         std::nullopt},
        {"5,X,,,SS,",
         "the type \"SS\" is no thermocouple type (J, K, T, E, N, R, S or B). "
         "Channel 5 has no readings until the line is mended.",
         std::nullopt},
        {"5,X,,,J,1..5",
         "the offset \"1..5\" is no number. Channel 5 has no readings until the "
         "line is mended.",
         std::nullopt},
        {"5,X,,,,100.001",
         "the offset \"100.001\" is more than a calibration needs (100\xB0"
         "F either way). Channel 5 has no readings until the line is mended.",
         std::nullopt},
        {"5,X,,,,-1e9",
         "the offset \"-1e9\" is no number. Channel 5 has no readings until the "
         "line is mended.",
         std::nullopt},
        // Numbers far out of any range are said so, never wrapped into one.
        {"5,X,,,,4294967.296",
         "the offset \"4294967.296\" is more than a calibration needs (100\xB0"
         "F either way). Channel 5 has no readings until the line is mended.",
         std::nullopt},
        {"5,X,,4294967.296,,",
         "the high limit \"4294967.296\" is outside the type K range (-450 to 2500).",
         ThermocoupleType::K},
        {"5,X,,99999999999999999999999,,",
         "the high limit \"99999999999999999999999\" is outside the type K range (-450 to 2500).",
         ThermocoupleType::K},
        {"5,X,,,,-100", "", ThermocoupleType::K},
        {"5,X,,3215,S,",
         "the high limit \"3215\" is outside the type S range (-58 to 3214.58). "
         "Channel 5 has no readings until the line is mended.",
         std::nullopt},
        {"5,X,,3214.58,S,", "", ThermocoupleType::S},
        {"5,X,400,,B,",
         "the low limit \"400\" is outside the type B range (482 to 3308). "
         "Channel 5 has no readings until the line is mended.",
         std::nullopt},
        {"5,X,,800,T,",
         "the high limit \"800\" is outside the type T range (-328 to 752). "
         "Channel 5 has no readings until the line is mended.",
         std::nullopt},
        // A bad line that gives no type or offset leaves the channel type K.
        {"5,X,,2600,,", "the high limit \"2600\" is outside the type K range (-450 to 2500).",
         ThermocoupleType::K},
        {"5,X,,2600,k,", "the high limit \"2600\" is outside the type K range (-450 to 2500).",
         ThermocoupleType::K},
        {"5,X,,,=HYPERLINK(\"x\"),",
         "the type \"=HYPERLINK(\"x\")\" is no thermocouple type "
         "(J, K, T, E, N, R, S or B). Channel 5 has no readings until "
         "the line is mended.",
         std::nullopt},
    };
    for (const auto& c : cases) {
        const ChannelFile file = ReadChannelFile(
            "Channel,Name,Low,High,Type,Offset\n" + std::string(c.line) + "\n5,Again,,,J,\n", ',',
            '.');
        const std::string again = "channel 5 was given on line 2 already.";
        if (c.problem.empty()) {
            EXPECT_EQ(file.problems, Lines{Line(3, again)}) << c.line;
        } else if (c.type) {
            // The later line for the channel then holds.
            EXPECT_EQ(file.problems, Lines{Line(2, c.problem)}) << c.line;
            EXPECT_EQ(file.sensors[5].type, ThermocoupleType::J) << c.line;
            continue;
        } else {
            EXPECT_EQ(file.problems, (Lines{Line(2, c.problem), Line(3, again)})) << c.line;
        }
        EXPECT_EQ(file.sensors[5].type, c.type) << c.line;
    }
    // °C columns show the range in °C.
    const ChannelFile celsius = ReadChannelFile(
        "Channel,Type,High (\xC2\xB0"
        "C)\n9,T,401\n",
        ',', '.');
    EXPECT_EQ(celsius.problems,
              Lines{Line(2,
                         "the high limit \"401\" is outside the type T range (-200 to 400 "
                         "\xC2\xB0"
                         "C). Channel 9 has no readings until the line is mended.")});
}

// What a spreadsheet saves for touched empty rows is blank lines; a name
// typed over two lines of a cell (RFC 4180) keeps its channel's limits and the
// line numbers after it; control characters in a name become blanks.
TEST(ChannelFile, SeparatorsAloneAreBlankAndQuotedLineBreaksStayInTheirField) {
    std::string bytes = "Channel;Name;Low;High\r\n";
    for (int k = 0; k < 5000; ++k) {
        bytes += k % 2 == 0 ? ";;;\r\n" : " ; ; ;\r\n";
    }
    bytes += std::string(
        "17;\"Quench\r\ninlet\";;180\r\n"
        "18;\"tab\there, nul\x00, esc\x1B[31m\";;\r\n"
        "19;=\"quoted\" later;;\r\n"
        "x;bad;;\r\n",
        89);
    const ChannelFile file = ReadChannelFile(bytes, ',', '.');
    EXPECT_EQ(file.channels[17], Setting("Quench  inlet", std::nullopt, 180000));
    EXPECT_EQ(file.channels[18], Setting("tab here, nul , esc [31m", std::nullopt, std::nullopt));
    EXPECT_EQ(file.channels[19], Setting("=\"quoted\" later", std::nullopt, std::nullopt));
    EXPECT_EQ(file.problems,
              (Lines{Line(5006, "there is no channel \"x\" (channels are 0 to 119).")}));
}

// Garbage is bounded in what it says: ten bad lines, one line counting the
// others, and what is quoted of a line is short and on one line.
TEST(ChannelFile, SaysTenBadLinesAndCountsTheRest) {
    std::string bytes = "Channel,Name\n";
    for (int k = 0; k < 25; ++k) {
        bytes += std::string(200, static_cast<char>('a' + k % 26)) + "\x07,name\n";
    }
    const ChannelFile file = ReadChannelFile(bytes, ',', '.');
    ASSERT_EQ(file.problems.size(), 11u);
    EXPECT_EQ(file.problems[0], Line(2, "there is no channel \"" + std::string(40, 'a') +
                                            "...\" (channels are 0 to 119)."));
    EXPECT_EQ(file.problems[10],
              "Channel file \"Tarnix channels.csv\": 15 more bad lines not listed.");
}

TEST(ChannelFile, AnEmptyFileOrOneWithoutAChannelColumnSetsNothing) {
    for (const std::string& bytes :
         {std::string(), std::string("\r\n\r\n"), std::string("\xEF\xBB\xBF")}) {
        const ChannelFile file = ReadChannelFile(bytes, ',', '.');
        EXPECT_TRUE(file.problems.empty());
        EXPECT_FALSE(file.channels[0]);
    }
    const ChannelFile file = ReadChannelFile("Name,Low\nKiln,100\n", ',', '.');
    EXPECT_EQ(file.problems,
              (Lines{Line(1, "the header names no column \"Channel\"; the file is not used.")}));
    EXPECT_FALSE(file.channels[0]);
}

}  // namespace
}  // namespace tarnix
