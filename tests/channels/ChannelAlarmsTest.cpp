#include "channels/ChannelAlarms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnix {
namespace {

using Lines = std::vector<std::string>;
using std::chrono::milliseconds;

constexpr int Quench = 17;

struct Plant {
    std::array<std::optional<ChannelSetting>, ChannelCount> settings{};
    ChannelAlarms alarms;
    MilliReadings readings;
    long long seconds = 0;

    Plant() {
        readings.fill(70'000);
        settings[Quench] = ChannelSetting{"Quench inlet", 100'000, 180'000};
        settings[40] = ChannelSetting{"", std::nullopt, 1'000'000};
    }

    // One poll a second with channel 17 at reading; the lines it gives.
    Lines Poll(MilliDegrees reading) {
        readings[Quench] = reading;
        Lines lines;
        for (const AlarmChange& change :
             alarms.Check(readings, settings, milliseconds(1000 * seconds++))) {
            lines.push_back(AlarmLine(change, TemperatureUnit::Fahrenheit));
        }
        return lines;
    }
};

// A reading that hovers about its limit enters once and leaves once it is
// back by the deadband; each way is one line.
// °C for people who read °C: the limit and the reading converted.
TEST(ChannelAlarms, TheLineShowsTheUnitAsked) {
    AlarmChange change{17, "Quench inlet", AlarmKind::High, AlarmKind::None, 185'250, 180'000};
    EXPECT_EQ(AlarmLine(change, TemperatureUnit::Celsius),
              "Alarm: #17 Quench inlet is above its high limit of 82.222\xB0"
              "C at 85.139\xB0"
              "C.");
    change = AlarmChange{
        17, "", AlarmKind::None, AlarmKind::Low, -40'000, NoMilliDegrees, std::chrono::seconds(5)};
    EXPECT_EQ(AlarmLine(change, TemperatureUnit::Celsius),
              "Alarm over: #17 is within its limits again after 5 s, at -40.000\xB0"
              "C.");
}

TEST(ChannelAlarms, AReadingAtTheLimitDoesNotChatter) {
    Plant plant;
    const struct {
        MilliDegrees reading;
        Lines lines;
    } polls[] = {
        {179'000, {}},
        {180'000, {}},  // at the limit: not above it
        {180'250,
         {"Alarm: #17 Quench inlet is above its high limit of 180.000\xB0"
          "F at "
          "180.250\xB0"
          "F."}},
        {179'000, {}},  // inside the deadband: still in alarm
        {180'500, {}},
        {178'500, {}},
        {178'000,
         {"Alarm over: #17 Quench inlet is within its limits again after 4 s, at "
          "178.000\xB0"
          "F."}},
        {99'999,
         {"Alarm: #17 Quench inlet is below its low limit of 100.000\xB0"
          "F at "
          "99.999\xB0"
          "F."}},
        {NoMilliDegrees,
         {"Alarm: #17 Quench inlet has no reading (an open or broken "
          "thermocouple, or no board)."}},
        {NoMilliDegrees, {}},
        {150'000,
         {"Alarm over: #17 Quench inlet is within its limits again after 2 s, at "
          "150.000\xB0"
          "F."}},
    };
    for (std::size_t k = 0; k < std::size(polls); ++k) {
        EXPECT_EQ(plant.Poll(polls[k].reading), polls[k].lines) << "poll " << k;
    }
}

// Channels without limits are never in alarm, not even without a reading; a
// channel with only a high limit has a sensor alarm when its reading goes.
TEST(ChannelAlarms, OnlyChannelsWithLimitsAreInAlarm) {
    Plant plant;
    plant.readings.fill(NoMilliDegrees);
    plant.settings[40]->name = "Stack";
    EXPECT_EQ(
        plant.Poll(150'000),
        (Lines{"Alarm: #40 Stack has no reading (an open or broken thermocouple, or no board)."}));
    EXPECT_EQ(plant.alarms.InAlarm(), (std::vector<int>{40}));
    EXPECT_EQ(plant.alarms.StateOf(40), AlarmKind::Sensor);
    // Taken out of the file: the alarm is over, under the name it had.
    plant.settings[40].reset();
    EXPECT_EQ(plant.Poll(150'000),
              (Lines{"Alarm over: #40 Stack is within its limits again after 1 s."}));
    EXPECT_TRUE(plant.alarms.InAlarm().empty());
}

TEST(ChannelAlarms, TheSummarySaysHowManyAndWhich) {
    EXPECT_EQ(AlarmSummary({}), "Alarms: none");
    EXPECT_EQ(AlarmSummary({17, 40}), "Alarms: 2 (#17, #40)");
    EXPECT_EQ(AlarmSummary({1, 2, 3, 4, 5, 6, 7}), "Alarms: 7 (#1, #2, #3, #4, #5, #6, ...)");
}

}  // namespace
}  // namespace tarnix
