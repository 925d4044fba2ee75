#include "publish/DdeTable.h"

#include <gtest/gtest.h>

#include "measurement/FormatReading.h"
#include "measurement/Readings.h"
#include "support/PollRecords.h"

namespace tarnix {
namespace {

// All 120 channel lines of a table whose channels have no reading.
std::string EmptyChannelLines() {
    std::string lines;
    for (int n = 0; n < 120; ++n) {
        lines += std::to_string(n) + "\t\r\n";
    }
    return lines;
}

TEST(DdeTable, StartsWithTheHeaderLine) {
    EXPECT_EQ(StartDdeTable(), std::string("Ch\t\xB0"
                                           "F\r\n"));
}

TEST(DdeTable, AppendsOneLinePerChannel) {
    const struct {
        int channel;
        const char* value;
        const char* line;
    } cases[] = {
        {0, "71.327", "0\t71.327\r\n"},
        {1, "", "1\t\r\n"},
        {9, "-450.000", "9\t-450.000\r\n"},
        {119, "2499,999", "119\t2499,999\r\n"},
    };
    for (const auto& c : cases) {
        std::string table = "x";
        AppendDdeTableLine(table, c.channel, c.value);
        EXPECT_EQ(table, std::string("x") + c.line) << c.channel;
    }
}

TEST(DdeTable, WithoutReadingsIsTheHeaderAnd120EmptyValues) {
    const std::string text = DdeTableText(NoReadings(), '.');
    EXPECT_EQ(text,
              "Ch\t\xB0"
              "F\r\n" +
                  EmptyChannelLines());
}

TEST(DdeTable, CarriesEachReadingAsFormatReadingShowsIt) {
    Readings readings = NoReadings();
    readings[0] = 71.3265;
    readings[2] = -12.5;
    readings[119] = 1.0005;
    const std::string text = DdeTableText(readings, '.');
    EXPECT_EQ(text.substr(0, 32),
              "Ch\t\xB0"
              "F\r\n0\t71.327\r\n1\t\r\n2\t-12.500\r\n");
    EXPECT_EQ(text.substr(text.size() - 23), "117\t\r\n118\t\r\n119\t1.001\r\n");
    // Every line ends in CR LF, the last too, and there are 121 of them.
    std::size_t lineEnds = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2)) {
        ++lineEnds;
    }
    EXPECT_EQ(lineEnds, 121u);
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
}

TEST(DdeTable, UsesTheDecimalSeparatorItIsGiven) {
    Readings readings = NoReadings();
    readings[1] = 20.25;
    const std::string text = DdeTableText(readings, ',');
    EXPECT_NE(text.find("\r\n1\t20,250\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tarnix
