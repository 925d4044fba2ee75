#include "station/PollCycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "measurement/FormatReading.h"

namespace tarnix {
namespace {

std::string Clock(const LocalTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", t.hour, t.minute, t.second);
    return text;
}

// A board and outputs that note what the poll asks of them, in order.
class RecordingPorts : public PollPorts {
public:
    std::vector<LocalTime> times;
    bool scanned = true;  // false: the board gives no readings
    ScanWords scan{};
    int logHour = -1;

    std::vector<std::string> events;
    std::string table;
    PollRecord published;
    std::string row;
    MilliReadings kept{};

    PollTime Now() override {
        const LocalTime t = times.at(nextTime_++);
        events.push_back("time " + Clock(t));
        return PollTime{t, 1'700'000'000 + static_cast<std::int64_t>(nextTime_)};
    }
    Readings ReadBoard() override {
        events.push_back("read");
        return scanned ? ConvertScan(scan) : NoReadings();
    }
    // As the hourly log does: a new file only for another hour.
    void ReadyLogFileFor(const LocalTime& now) override {
        if (now.hour != logHour) {
            events.push_back("roll over to " + std::to_string(now.hour));
            logHour = now.hour;
        }
    }
    void Publish(const PollRecord& poll) override {
        events.push_back("publish");
        table = poll.table;
        published = poll;
    }
    void WriteRow(const PollRecord& poll) override {
        events.push_back("write " + poll.row.substr(0, 8));
        row = poll.row;
    }
    void KeepInHistory(const PollRecord& poll) override {
        events.push_back("history");
        kept = poll.thousandths;
    }

private:
    std::size_t nextTime_ = 0;
};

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

TEST(RunPoll, RollsOverBeforePublishingAndWritesAfter) {
    RecordingPorts ports;
    ports.times = {At(9, 59, 55), At(10, 0, 5)};
    ports.scan = ColdJunctionScan();
    ports.logHour = 9;
    Readings readings = NoReadings();

    RunPoll(readings, ports, '.');
    // The record carries the UTC second of the clock reading it was made from.
    EXPECT_EQ(RunPoll(readings, ports, '.').utcSeconds, 1'700'000'002);
    const std::vector<std::string> expected = {
        "time 09:59:55", "read", "publish",         "write 09:59:55", "history",
        "time 10:00:05", "read", "roll over to 10", "publish",         "write 10:00:05",
        "history",
    };
    EXPECT_EQ(ports.events, expected);
}

TEST(RunPoll, BuildsTheTableAndTheLineFromTheSameTexts) {
    RecordingPorts ports;
    ports.times = {At(9, 0, 4)};
    ports.scan = ColdJunctionScan();
    ports.scan[ScanWordOfChannel(1)] = 65535;  // open thermocouple
    ports.logHour = 9;
    Readings readings = NoReadings();
    RunPoll(readings, ports, '.');

    EXPECT_EQ(FormatReading(readings[0], '.'), "72.000");
    EXPECT_TRUE(IsNoReading(readings[1]));
    EXPECT_EQ(ports.table.substr(0, 31),
              "Ch\t\xB0"
              "F\r\n0\t72.000\r\n1\t\r\n2\t72.000\r\n");
    EXPECT_EQ(ports.row.substr(0, 30), "09:00:04,72.000,,72.000,72.000");
    EXPECT_EQ(ports.row.substr(ports.row.size() - 9), ",72.000\r\n");

    // Every value field of the line is the value of the table's line.
    std::vector<std::string> tableValues;
    std::size_t at = ports.table.find("\r\n") + 2;
    while (at < ports.table.size()) {
        const std::size_t tab = ports.table.find('\t', at);
        const std::size_t end = ports.table.find("\r\n", at);
        tableValues.push_back(ports.table.substr(tab + 1, end - tab - 1));
        at = end + 2;
    }
    std::string line = "09:00:04";
    for (const std::string& v : tableValues) {
        line += "," + v;
    }
    EXPECT_EQ(tableValues.size(), 120u);
    EXPECT_EQ(ports.row, line + "\r\n");

    // The history is told the same readings, in thousandths.
    EXPECT_EQ(ports.kept[0], 72'000);
    EXPECT_EQ(ports.kept[1], NoMilliDegrees);
    EXPECT_EQ(ports.kept[119], 72'000);
}

// The DDE readings are the line's fields as a spreadsheet reads them: its time
// and each value, unquoted.
TEST(RunPoll, HandsTheDdeReadingsTheTextsOfTheLine) {
    RecordingPorts ports;
    ports.times = {At(14, 5, 9)};
    ports.scan = ColdJunctionScan();
    ports.scan[ScanWordOfChannel(119)] = 65535;  // open thermocouple
    ports.logHour = 14;
    Readings readings = NoReadings();
    RunPoll(readings, ports, ',');

    EXPECT_EQ(ports.published.timeText, "14:05:09");
    EXPECT_EQ(ports.published.values[0], "72,000");
    EXPECT_EQ(ports.published.values[119], "");
    std::string line = ports.published.timeText;
    for (const std::string& value : ports.published.values) {
        line += value.empty() ? "," : ",\"" + value + "\"";
    }
    EXPECT_EQ(ports.row, line + "\r\n");
}

TEST(RunPoll, PublishesEmptyValuesWhenThereIsNoScan) {
    RecordingPorts ports;
    ports.times = {At(9, 0, 4)};
    ports.scanned = false;
    ports.logHour = 9;
    // The previous poll's readings do not survive into this one.
    Readings readings;
    readings.fill(50.0);
    RunPoll(readings, ports, '.');

    for (double r : readings) {
        EXPECT_TRUE(IsNoReading(r));
    }
    EXPECT_EQ(ports.row, "09:00:04" + std::string(120, ',') + "\r\n");
    EXPECT_EQ(ports.table.substr(ports.table.size() - 8), "\r\n119\t\r\n");
    EXPECT_EQ(ports.published.values, PollRecord().values);
    EXPECT_EQ(ports.events,
              (std::vector<std::string>{"time 09:00:04", "read", "publish", "write 09:00:04",
                                        "history"}));
}

}  // namespace
}  // namespace tarnix
