// Whole polls of the station on a clock moved by hand, a board that answers
// when the test says and outputs that note what they get.
#include "station/Station.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "measurement/FormatReading.h"
#include "support/ReportedLines.h"

namespace tarnix {
namespace {

using std::chrono::milliseconds;

// The steady clock and the wall clock: the wall clock is 300 ms into its
// second at steady 0, 2024-03-07 09:00:00.
class HandClock : public StationClock {
public:
    milliseconds now{0};
    // The last wait the station asked for.
    milliseconds wait{-1};

    ClockReading Read() const override {
        const long long wall = now.count() + 300;
        const int second = static_cast<int>(wall / 1000);
        return ClockReading{
            now,
            PollTime{LocalTime{2024, 3, 7, 9, second / 60, second % 60}, 1'709'802'000 + second},
            milliseconds(wall % 1000)};
    }
    milliseconds Steady() const override { return now; }
    void WakeAfter(milliseconds after) override { wait = after; }
};

// A board whose opening and answers come when the test gives them.
class HandBoard : public PollBoard {
public:
    bool opened = false;
    std::vector<std::uint64_t> requests;
    std::optional<Answer> answer;
    std::vector<std::string> lines;

    void Open(milliseconds) override {}
    bool Opened() const override { return opened; }
    void Request(std::uint64_t poll, milliseconds) override { requests.push_back(poll); }
    std::optional<Answer> TakeAnswer() override { return std::exchange(answer, std::nullopt); }
    std::vector<std::string> TakeLines() override { return std::exchange(lines, {}); }

    // The answer to the last poll asked for: every thermocouple at 0 mV with
    // the cold junction's sensor open, so at the 72 °F the program then takes.
    void AnswerLast() {
        Answer given{requests.back(), {}};
        given.answer.answered = true;
        given.answer.scan.emplace();
        given.answer.scan->fill(32768);
        (*given.answer.scan)[CjcChannel] = 0;
        answer = given;
    }
};

class StationPolls : public ::testing::Test {
protected:
    StationPolls() {
        outputs.Add("hourly file", [this](const PollRecord& poll) { Note("row", poll); });
        outputs.Add("DDE server", [this](const PollRecord& poll) { Note("dde", poll); });
        station.SetPollInterval(1000);
    }

    void Note(const std::string& output, const PollRecord& poll) {
        got.push_back(output + " " + poll.timeText + " " + poll.values[5]);
    }

    // Moves the clock on to at and wakes the station as the timer would.
    void WakeAt(long long at) {
        clock.now = std::max(clock.now, milliseconds(at));
        station.Wake();
    }

    // Every channel reads degrees: the scan at 72 °F, and the offset that
    // the station adds as it converts the scan.
    void AnswerAt(long long at, double degrees) {
        clock.now = milliseconds(at);
        sensors.fill({ThermocoupleType::K, static_cast<MilliDegrees>((degrees - 72.0) * 1000)});
        board.AnswerLast();
        station.BoardAnswered();
    }

    testing::ReportedLines log;
    HandClock clock;
    HandBoard board;
    PollOutputs outputs{log};
    Observed<char> decimalSymbol{'.'};
    Sensors sensors;
    Station station{log, clock, board, outputs, decimalSymbol, sensors};
    std::vector<std::string> got;
};

TEST_F(StationPolls, APollEndsWithItsAnswerAndGoesToTheOutputsInOrder) {
    board.opened = true;
    station.Start();
    ASSERT_EQ(board.requests.size(), 1u);
    // The next slot, just past the wall clock's next second, comes before the
    // deadline (the interval).
    EXPECT_EQ(clock.wait, milliseconds(720));
    AnswerAt(40, 71.5);
    EXPECT_EQ(got, (std::vector<std::string>{"row 09:00:00 71.500", "dde 09:00:00 71.500"}));
    EXPECT_EQ(FormatReading(station.CurrentReadings()[119], '.'), "71.500");
    EXPECT_EQ(station.LastPoll().utcSeconds, 1'709'802'000);
    EXPECT_EQ(clock.wait, milliseconds(720 - 40));

    WakeAt(699);
    EXPECT_EQ(board.requests.size(), 1u);  // early: not due
    WakeAt(720);
    AnswerAt(760, 72.0);
    EXPECT_EQ(got.back(), "dde 09:00:01 72.000");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
}

TEST_F(StationPolls, APollWithoutAnAnswerEndsAtItsDeadlineAndTheLateAnswerIsDropped) {
    board.opened = true;
    station.SetPollInterval(5000);
    station.Start();
    EXPECT_EQ(clock.wait, milliseconds(2000));  // at most 2 s, whatever the interval
    board.lines = {"The board is lost."};
    WakeAt(2000);
    EXPECT_EQ(got, (std::vector<std::string>{"row 09:00:00 ", "dde 09:00:00 "}));
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"The board is lost.",
                                        "The board library has not answered in time; polls go "
                                        "on without readings."}));
    AnswerAt(2100, 70.0);  // its poll has ended
    EXPECT_EQ(got.size(), 2u);

    // The next poll is answered: the outage is over.
    WakeAt(5000);
    AnswerAt(5010, 70.0);
    EXPECT_EQ(got.back(), "dde 09:00:05 70.000");
    EXPECT_EQ(log.Lines().back(), "The board library answers again after 1 poll.");
}

TEST_F(StationPolls, TheFirstPollWaitsForTheBoardsOpeningUpToFiveSeconds) {
    station.Start();
    EXPECT_TRUE(board.requests.empty());
    EXPECT_EQ(clock.wait, milliseconds(5000));
    // Opened after 1.2 s: the first poll starts then.
    clock.now = milliseconds(1200);
    board.opened = true;
    station.BoardAnswered();
    ASSERT_EQ(board.requests.size(), 1u);
    AnswerAt(1250, 68.0);
    EXPECT_EQ(got.back(), "dde 09:00:01 68.000");
}

TEST_F(StationPolls, AnOpeningThatNeverEndsLetsTheFirstPollGoAfterFiveSeconds) {
    station.Start();
    WakeAt(4999);
    EXPECT_TRUE(board.requests.empty());
    WakeAt(5000);
    EXPECT_EQ(board.requests.size(), 1u);
}

TEST_F(StationPolls, SlotsThatWentByWithoutAPollAreSaid) {
    board.opened = true;
    station.Start();
    AnswerAt(10, 70.0);
    // The computer was too busy for three slots.
    WakeAt(3720);
    AnswerAt(3730, 70.0);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"No poll ran for 4 s."});
    EXPECT_EQ(got.back(), "dde 09:00:04 70.000");
    // The poll's record carries the gap for those who tell a person of it.
    EXPECT_EQ(station.LastPoll().gapBefore, milliseconds(3720));
    WakeAt(4720);
    AnswerAt(4730, 70.0);
    EXPECT_EQ(station.LastPoll().gapBefore, milliseconds(0));
}

// A host replaced after a hang at one poll a second: no answer comes, so each
// poll ends the one before it, and every other poll's outputs take 80 ms. Each
// poll still takes a second of its own.
TEST_F(StationPolls, APollEndingTheOneBeforeItSlowlyStillTakesASecondOfItsOwn) {
    board.opened = true;
    outputs.Add("slow record", [this](const PollRecord&) {
        if (got.size() % 4 == 0) {
            clock.now += milliseconds(80);
        }
    });
    station.Start();
    for (long long at = 720; at < 10000; at += 1000) {
        WakeAt(at);
    }
    std::vector<std::string> seconds;
    for (const std::string& line : got) {
        if (line.rfind("row", 0) == 0) {
            seconds.push_back(line);
        }
    }
    EXPECT_EQ(seconds.size(), 10u);
    EXPECT_TRUE(std::adjacent_find(seconds.begin(), seconds.end()) == seconds.end())
        << ::testing::PrintToString(seconds);
}

TEST_F(StationPolls, AnOutputThatThrowsIsSaidOnceAndTheOthersGetEveryPoll) {
    int failures = 3;
    PollOutputs list(log);
    std::vector<std::string> after;
    list.Add("hourly file", [&](const PollRecord&) {
        if (failures-- > 0) {
            throw std::runtime_error("disk full");
        }
    });
    list.Add("chart", [&](const PollRecord& poll) { after.push_back(poll.timeText); });
    PollRecord poll;
    for (const char* time : {"09:00:00", "09:00:01", "09:00:02", "09:00:03"}) {
        poll.timeText = time;
        list.Hand(poll);
    }
    failures = 1;
    poll.timeText = "09:00:04";
    list.Hand(poll);
    EXPECT_EQ(after, (std::vector<std::string>{"09:00:00", "09:00:01", "09:00:02", "09:00:03",
                                               "09:00:04"}));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "The hourly file failed at the poll of 09:00:00: disk full",
                               "The hourly file failed at the poll of 09:00:04: disk full"}));
}

// The alarms are judged before any output takes the poll; a channel file
// changed between polls reaches every output that shows alarms, and only them,
// with the alarms judged anew.
TEST_F(StationPolls, EveryOutputTakesThePollWithItsAlarmsAndAChangedFileReachesThoseShowingThem) {
    ChannelAlarms alarms;
    ChannelSettings settings{};
    std::vector<std::string> seen;
    PollOutputs list(log, alarms, [&](const PollRecord& poll) {
        alarms.Check(poll.thousandths, settings, std::chrono::milliseconds(0));
        seen.push_back("judged");
    });
    const auto shows = [&](const char* name) {
        return [&seen, name](const PollStep& step) {
            seen.push_back(std::string(name) + (step.again ? " again" : "") + ": " +
                           std::to_string(step.alarms.InAlarm().size()) + " in alarm");
        };
    };
    list.Add("DDE server", shows("dde"), true);
    list.Add("hourly file",
             [&](const PollRecord& poll) { seen.push_back("row " + poll.timeText); });
    list.Add("Modbus TCP server", shows("modbus"), true);
    PollRecord poll;
    poll.timeText = "09:00:00";
    poll.thousandths.fill(70'000);
    list.Hand(poll);
    settings[3] = ChannelSetting{"Kiln", std::nullopt, 50'000};
    list.Rejudge(poll);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "judged", "dde: 0 in alarm", "row 09:00:00", "modbus: 0 in alarm", "judged",
                        "dde again: 1 in alarm", "modbus again: 1 in alarm"}));
}

}  // namespace
}  // namespace tarnix
