#include "chart/HoverLine.h"

#include <gtest/gtest.h>

namespace tarnix {
namespace {

TEST(HoverLine, ChannelNumberAndReading) {
    Readings readings = NoReadings();
    readings[0] = 0.0;
    readings[17] = 71.327;
    readings[119] = -12.5;
    const struct {
        int index;
        const char* expected;
    } cases[] = {
        {-1, ""},
        {17,
         "#17: 71.327\xB0"
         "F"},
        {18, "#18"},  // no reading: the number alone
        {0,
         "#0: 0.000\xB0"
         "F"},
        {119,
         "#119: -12.500\xB0"
         "F"},
        {120, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HoverLine(c.index, readings, '.', ChannelNames{}), c.expected)
            << "index " << c.index;
    }
}

// The plant's name of a channel stands after its number.
TEST(HoverLine, NamesTheChannelWhenThePlantDoes) {
    Readings readings = NoReadings();
    readings[17] = 71.327;
    ChannelNames names;
    names[17] = "Quench inlet, east";
    names[18] = "Stack";
    EXPECT_EQ(HoverLine(17, readings, '.', names),
              "#17 Quench inlet, east: 71.327\xB0"
              "F");
    EXPECT_EQ(HoverLine(18, readings, '.', names), "#18 Stack");
}

TEST(HoverLine, UsesTheUsersDecimalSymbol) {
    Readings readings = NoReadings();
    readings[17] = 71.327;
    const std::string text = HoverLine(17, readings, ',', ChannelNames{});
    EXPECT_EQ(text,
              "#17: 71,327\xB0"
              "F");
}

}  // namespace
}  // namespace tarnix
