// The texts of one poll, written once and shared by the row, the DDE table
// and the DDE readings.
#include "station/MakePollRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measurement/FormatReading.h"
#include "measurement/Sensors.h"

namespace tarnix {
namespace {

LocalTime At(int hour, int minute, int second) {
    return LocalTime{2024, 3, 7, hour, minute, second};
}

// Cold junction open (72 °F is used), every thermocouple at 0 mV: each channel
// reads the cold-junction temperature.
ScanWords ColdJunctionScan() {
    ScanWords words;
    words.fill(32768);
    words[CjcChannel] = 65535;
    return words;
}

TEST(MakePollRecord, BuildsTheTableAndTheLineFromTheSameTexts) {
    ScanWords scan = ColdJunctionScan();
    scan[ScanWordOfChannel(1)] = 65535;  // open thermocouple
    const Readings readings = ConvertScan(scan);
    const PollRecord poll = MakePollRecord(At(9, 0, 4), readings, '.');

    EXPECT_EQ(FormatReading(readings[0], '.'), "72.000");
    EXPECT_TRUE(IsNoReading(readings[1]));
    EXPECT_EQ(poll.table.substr(0, 31),
              "Ch\t\xB0"
              "F\r\n0\t72.000\r\n1\t\r\n2\t72.000\r\n");
    EXPECT_EQ(poll.row.substr(0, 30), "09:00:04,72.000,,72.000,72.000");
    EXPECT_EQ(poll.row.substr(poll.row.size() - 9), ",72.000\r\n");

    // Every value field of the line is the value of the table's line.
    std::vector<std::string> tableValues;
    std::size_t at = poll.table.find("\r\n") + 2;
    while (at < poll.table.size()) {
        const std::size_t tab = poll.table.find('\t', at);
        const std::size_t end = poll.table.find("\r\n", at);
        tableValues.push_back(poll.table.substr(tab + 1, end - tab - 1));
        at = end + 2;
    }
    std::string line = "09:00:04";
    for (const std::string& v : tableValues) {
        line += "," + v;
    }
    EXPECT_EQ(tableValues.size(), 120u);
    EXPECT_EQ(poll.row, line + "\r\n");

    // The history is told the same readings, in thousandths.
    EXPECT_EQ(poll.thousandths[0], 72'000);
    EXPECT_EQ(poll.thousandths[1], NoMilliDegrees);
    EXPECT_EQ(poll.thousandths[119], 72'000);
}

// The DDE readings are the line's fields as a spreadsheet reads them: its time
// and each value, unquoted.
TEST(MakePollRecord, GivesTheDdeReadingsTheTextsOfTheLine) {
    ScanWords scan = ColdJunctionScan();
    scan[ScanWordOfChannel(119)] = 65535;  // open thermocouple
    const PollRecord poll = MakePollRecord(At(14, 5, 9), ConvertScan(scan), ',');

    EXPECT_EQ(poll.timeText, "14:05:09");
    EXPECT_EQ(poll.values[0], "72,000");
    EXPECT_EQ(poll.values[119], "");
    std::string line = poll.timeText;
    for (const std::string& value : poll.values) {
        line += value.empty() ? "," : ",\"" + value + "\"";
    }
    EXPECT_EQ(poll.row, line + "\r\n");
}

TEST(MakePollRecord, HasEmptyValuesWithoutReadings) {
    const PollRecord poll = MakePollRecord(At(9, 0, 4), NoReadings(), '.');
    EXPECT_EQ(poll.row, "09:00:04" + std::string(120, ',') + "\r\n");
    EXPECT_EQ(poll.table.substr(poll.table.size() - 8), "\r\n119\t\r\n");
    EXPECT_EQ(poll.values, PollRecord().values);
    EXPECT_EQ(poll.thousandths[0], NoMilliDegrees);
}

}  // namespace
}  // namespace tarnix
