#include "DemoBoard.h"

#include <gtest/gtest.h>

#include <cmath>

#include "measurement/Readings.h"
#include "measurement/Sensors.h"

namespace tarnix::sim {
namespace {

ScanWords DemoScan(double seconds) {
    ScanWords words;
    for (int ch = 0; ch < ScanWordCount; ++ch) {
        words[ch] = DemoWord(ch, seconds);
    }
    return words;
}

// The demo must look like a plant through the program's own conversion: a
// cold junction near 72 °F, a few open thermocouples, some hot channels and
// some near ambient, all moving slowly.
TEST(DemoBoard, ReadsLikeAPlantThroughTheProgramsConversion) {
    for (double t : {0.0, 123.4, 3600.0, 86400.0 * 30}) {
        SCOPED_TRACE(t);
        const ScanWords words = DemoScan(t);
        EXPECT_NEAR(DemoColdJunctionF(t), 72.0, 0.5);
        const Readings now = ConvertScan(words);
        const Readings soon = ConvertScan(DemoScan(t + 5.0));
        int open = 0;
        int hot = 0;
        int ambient = 0;
        for (int c = 0; c < ChannelCount; ++c) {
            if (IsNoReading(now[c])) {
                ++open;
                EXPECT_EQ(words[ScanWordOfChannel(c)], OpenChannelWord) << "channel " << c;
                continue;
            }
            hot += now[c] > 500.0;
            ambient += now[c] > 60.0 && now[c] < 90.0;
            EXPECT_GT(now[c], 60.0) << "channel " << c;
            EXPECT_LT(now[c], 1600.0) << "channel " << c;
            EXPECT_LT(std::fabs(soon[c] - now[c]), 3.0) << "channel " << c;
            // The converter's own resolution is about 1.4 °F at the hot end.
            const std::optional<double> truth = DemoThermocoupleF(ScanWordOfChannel(c), t);
            ASSERT_TRUE(truth.has_value());
            EXPECT_NEAR(now[c], *truth, 1.5) << "channel " << c;
        }
        EXPECT_EQ(open, 3);
        EXPECT_GE(hot, 20);
        EXPECT_GE(ambient, 20);
        for (int w = 9; w <= 15; ++w) {
            EXPECT_GT(words[w], 0) << "word " << w;
        }
    }
}

// A thermocouple of each type pinned at a temperature reads back through the
// program's conversion of that type within what one count of the converter
// is at that temperature (the EMF's slope), whatever the cold junction.
TEST(DemoBoard, APinnedTemperatureOfEachTypeReadsBackThroughTheProgram) {
    const struct {
        ThermocoupleType type;
        double fahrenheit;
    } pins[] = {{ThermocoupleType::J, 1200},     {ThermocoupleType::K, 1800},
                {ThermocoupleType::T, -300},     {ThermocoupleType::E, 600},
                {ThermocoupleType::N, 2200},     {ThermocoupleType::R, 2900},
                {ThermocoupleType::S, 2412.338}, {ThermocoupleType::B, 3100}};
    constexpr double CountMillivolts = 2000.0 / 65536.0;
    for (const std::uint16_t coldJunction : {38000, 38666, 39500}) {
        ScanWords words{};
        words[ColdJunctionChannel] = coldJunction;
        Sensors sensors;
        for (std::size_t k = 0; k < std::size(pins); ++k) {
            words[ScanWordOfChannel(static_cast<int>(k))] = ThermocoupleWord(
                pins[k].type, pins[k].fahrenheit, ColdJunctionOfWord(coldJunction));
            sensors[k].type = pins[k].type;
        }
        const Readings readings = ConvertScan(words, sensors);
        for (std::size_t k = 0; k < std::size(pins); ++k) {
            const double celsius = (pins[k].fahrenheit - 32.0) / 1.8;
            const double slope = (*ReferenceMillivolts(pins[k].type, celsius + 0.5) -
                                  *ReferenceMillivolts(pins[k].type, celsius - 0.5)) /
                                 1.8;
            EXPECT_NEAR(readings[k], pins[k].fahrenheit, CountMillivolts / slope + 0.6)
                << ThermocoupleLetter(pins[k].type) << " with the cold junction word "
                << coldJunction;
        }
    }
}

}  // namespace
}  // namespace tarnix::sim
