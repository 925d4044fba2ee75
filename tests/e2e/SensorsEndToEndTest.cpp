// Thermocouples as the plant wired them: a channel file with every type and
// offsets, the simulated board pinned to known temperatures of those types;
// the hourly files carry each temperature within what one count of the board
// is at it, a channel of an unknown type has no readings, and /U=C shows the
// windows' temperatures in °C while the files keep °F.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "measurement/ThermocoupleReference.h"
#include "support/ProgramOutputs.h"

namespace tarnix::test {
namespace {

struct Pin {
    int channel;
    ThermocoupleType type;
    double fahrenheit;  // at the hot end
    double offset;      // the channel file's, °F
};

// Every type at a temperature of its usual use; the cold junction pinned at
// 71.3 °F (LM335 word 38666).
constexpr Pin Pins[] = {
    {0, ThermocoupleType::J, 1200.0, 1.5},   {1, ThermocoupleType::K, 1800.0, 0.0},
    {2, ThermocoupleType::T, -300.0, -2.0},  {3, ThermocoupleType::E, 600.0, 0.25},
    {4, ThermocoupleType::N, 2200.0, 0.0},   {5, ThermocoupleType::R, 2900.0, -1.0},
    {6, ThermocoupleType::S, 2412.338, 1.5}, {7, ThermocoupleType::B, 3100.0, 0.0},
};
constexpr int UnknownTypeChannel = 8;

std::string PinnedScript() {
    std::string script = "word 8 38666\n";
    for (const Pin& pin : Pins) {
        // Thermocouple channels 0 … 7 sit on A/D channels 0 … 7.
        script += "temperature " + std::to_string(pin.channel) + " " +
                  ThermocoupleLetter(pin.type) + " " + std::to_string(pin.fahrenheit) + "\n";
    }
    return script;
}

// The channel file: names, types in any case, offsets; a type nobody makes.
std::string ChannelFileText(const std::string& highHeader, const std::string& high) {
    std::string text = "Channel,Name,Type,Offset," + highHeader + "\r\n";
    for (const Pin& pin : Pins) {
        char offset[32];
        std::snprintf(offset, sizeof offset, "%g", pin.offset);
        text += std::to_string(pin.channel) + ",TC " + ThermocoupleLetter(pin.type) + "," +
                static_cast<char>(pin.type == ThermocoupleType::K ? 'k'
                                                                  : ThermocoupleLetter(pin.type)) +
                "," + (pin.offset == 0 ? "" : offset) + "," +
                (pin.type == ThermocoupleType::S ? high : "") + "\r\n";
    }
    text += std::to_string(UnknownTypeChannel) + ",Mystery,Q,,\r\n";
    return text;
}

void WriteChannelFile(const TempFolder& folder, const std::string& bytes) {
    std::ofstream(folder.Path() + "\\Tarnix channels.csv", std::ios::binary) << bytes;
}

// Half a count of the board's ±1 V converter, in °F at the pin's temperature:
// the EMF's slope there from NIST's reference function.
double HalfCountF(const Pin& pin) {
    constexpr double CountMillivolts = 2000.0 / 65536.0;
    const double celsius = (pin.fahrenheit - 32.0) / 1.8;
    const double perCelsius = *ReferenceMillivolts(pin.type, celsius + 0.5) -
                              *ReferenceMillivolts(pin.type, celsius - 0.5);
    return CountMillivolts / 2.0 / perCelsius * 1.8;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

TEST(EndToEnd, EveryTypeReadsItsTemperatureWithItsOffsetAndAnUnknownTypeNothing) {
    TempFolder folder;
    ScriptedBoard board(folder, PinnedScript());
    WriteChannelFile(folder, ChannelFileText("High", ""));
    TarnixProcess tarnix("/I=1", folder.Path());
    tarnix.WaitForStartUp();
    EXPECT_TRUE(WaitFor([&] { return CsvRows(folder).size() >= 3; }, 15000));
    const std::vector<std::string> events = EventLogLines(tarnix);
    EXPECT_EQ(tarnix.Close(), 0u);

    const std::vector<std::string> rows = CsvRows(folder);
    ASSERT_GE(rows.size(), 3u);
    for (const std::string& row : rows) {
        const std::vector<std::string> values = RowValues(row);
        ASSERT_EQ(values.size(), 120u) << row;
        for (const Pin& pin : Pins) {
            const std::string& text = values[static_cast<std::size_t>(pin.channel)];
            ASSERT_FALSE(text.empty()) << "channel " << pin.channel << ": " << row;
            // Half a count, and NIST's inverses' error (0.06 °C at most) or
            // type K's table (0.6 °F) besides.
            const double allowed = HalfCountF(pin) + (pin.type == ThermocoupleType::K ? 0.7 : 0.15);
            EXPECT_NEAR(std::atof(text.c_str()), pin.fahrenheit + pin.offset, allowed)
                << "type " << ThermocoupleLetter(pin.type);
        }
        EXPECT_EQ(values[UnknownTypeChannel], "") << row;
        // The channels the file leaves alone read as ever.
        EXPECT_FALSE(values[9].empty()) << row;
    }

    EXPECT_TRUE(HasLine(events,
                        "Channel file \"Tarnix channels.csv\", line 10: the type \"Q\" is "
                        "no thermocouple type (J, K, T, E, N, R, S or B). Channel 8 has "
                        "no readings until the line is mended."))
        << ::testing::PrintToString(events);
    // The calibration of every channel that is not plain type K.
    for (const char* line : {"Channel 0 TC J: type J, offset +1.5\xB0"
                             "F from now on.",
                             "Channel 2 TC T: type T, offset -2\xB0"
                             "F from now on.",
                             "Channel 6 TC S: type S, offset +1.5\xB0"
                             "F from now on.",
                             "Channel 7 TC B: type B, offset 0\xB0"
                             "F from now on."}) {
        EXPECT_TRUE(HasLine(events, line)) << line;
    }
    EXPECT_FALSE(HasLine(events,
                         "Channel 1 TC K: type K, offset 0\xB0"
                         "F from now on."));
}

// /U=C: the hover line and the alarm line in °C (the limit written in °C in
// the file), the hourly file in °F.
TEST(EndToEnd, CelsiusShowsTheWindowsInCelsiusAndKeepsTheFilesInFahrenheit) {
    TempFolder folder;
    ScriptedBoard board(folder, PinnedScript());
    WriteChannelFile(folder, ChannelFileText("High (\xC2\xB0"
                                             "C)",
                                             "1300"));
    TarnixProcess tarnix("/I=1 /U=C", folder.Path());
    tarnix.WaitForStartUp();
    const std::string alarm =
        "Alarm: #6 TC S is above its high limit of 1300.000\xB0"
        "C at 1323.";
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::vector<std::string> lines = EventLogLines(tarnix);
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line.rfind(alarm, 0) == 0; });
        },
        10000))
        << ::testing::PrintToString(EventLogLines(tarnix));

    HWND paint = tarnix.Control(MainPaint);
    RECT client;
    GetClientRect(paint, &client);
    PointAt(paint, client.right * 13 / 80, 20);  // channel 6's bar
    HWND hover = tarnix.Control(HoverLabel);
    EXPECT_TRUE(WaitFor([&] { return Text(hover).rfind("#6 TC S (S): 1323.", 0) == 0; }, 5000))
        << Text(hover);
    EXPECT_NE(Text(hover).find("\xB0"
                               "C"),
              std::string::npos)
        << Text(hover);
    EXPECT_EQ(tarnix.Close(), 0u);

    const std::vector<std::string> rows = CsvRows(folder);
    ASSERT_GE(rows.size(), 1u);
    EXPECT_NEAR(std::atof(RowValues(rows.back())[6].c_str()), 2413.838, 2.5);
}

}  // namespace
}  // namespace tarnix::test
