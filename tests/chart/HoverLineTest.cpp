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
        EXPECT_EQ(HoverLine(c.index, readings, '.', TemperatureUnit::Fahrenheit, ChannelNames{},
                            TypeKSensors),
                  c.expected)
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
    EXPECT_EQ(HoverLine(17, readings, '.', TemperatureUnit::Fahrenheit, names, TypeKSensors),
              "#17 Quench inlet, east: 71.327\xB0"
              "F");
    EXPECT_EQ(HoverLine(18, readings, '.', TemperatureUnit::Fahrenheit, names, TypeKSensors),
              "#18 Stack");
}

TEST(HoverLine, UsesTheUsersDecimalSymbol) {
    Readings readings = NoReadings();
    readings[17] = 71.327;
    const std::string text =
        HoverLine(17, readings, ',', TemperatureUnit::Fahrenheit, ChannelNames{}, TypeKSensors);
    EXPECT_EQ(text,
              "#17: 71,327\xB0"
              "F");
}

// A thermocouple other than type K has its type after its name; °C shows
// the reading converted, to the thousandth.
TEST(HoverLine, NamesATypeOtherThanKAndShowsTheUnitAsked) {
    Readings readings = NoReadings();
    readings[17] = 2412.338;
    readings[18] = -40.0;
    readings[19] = 71.327;
    ChannelNames names;
    names[17] = "Kiln top";
    Sensors sensors;
    sensors[17].type = ThermocoupleType::S;
    sensors[18].type = ThermocoupleType::T;
    const auto F = TemperatureUnit::Fahrenheit;
    const auto C = TemperatureUnit::Celsius;
    EXPECT_EQ(HoverLine(17, readings, '.', F, names, sensors),
              "#17 Kiln top (S): 2412.338\xB0"
              "F");
    EXPECT_EQ(HoverLine(18, readings, ',', F, names, sensors),
              "#18 (T): -40,000\xB0"
              "F");
    EXPECT_EQ(HoverLine(17, readings, '.', C, names, sensors),
              "#17 Kiln top (S): 1322.410\xB0"
              "C");
    EXPECT_EQ(HoverLine(18, readings, '.', C, names, sensors),
              "#18 (T): -40.000\xB0"
              "C");
    EXPECT_EQ(HoverLine(19, readings, '.', C, names, sensors),
              "#19: 21.848\xB0"
              "C");
}

}  // namespace
}  // namespace tarnix
