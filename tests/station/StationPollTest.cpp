// The station's polls on the system's clocks under Wine, woken as its timer
// wakes it: a poll that has to end the one before it (whose board answer never
// came) after slow outputs still takes a second of its own.
#include "station/Station.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/LocalSeconds.h"
#include "support/ReportedLines.h"

namespace tarnix {
namespace {

// The system's clocks; the wait asked for is slept by the test.
class SleepingClock : public StationClock {
public:
    ClockReading Read() const override { return ReadClocks(); }
    std::chrono::milliseconds Steady() const override { return SteadyNow(); }
    void WakeAfter(std::chrono::milliseconds wait) override { wait_ = wait; }

    void SleepUntilWoken() const {
        Sleep(static_cast<DWORD>(std::max<long long>(1, wait_.count())));
    }

private:
    std::chrono::milliseconds wait_{1};
};

// A board library's host replaced after a hang: opened, never answering.
class SilentBoard : public PollBoard {
public:
    void Open(std::chrono::milliseconds) override {}
    bool Opened() const override { return true; }
    void Request(std::uint64_t, std::chrono::milliseconds) override {}
    std::optional<Answer> TakeAnswer() override { return std::nullopt; }
    std::vector<std::string> TakeLines() override { return {}; }
};

// At one poll a second each poll first ends the one before it, and the
// outputs of every other poll (the row's flush, the event record of the
// restart's lines) take 80 ms.
TEST(StationPolls, APollEndingTheOneBeforeItSlowlyStillTakesASecondOfItsOwn) {
    testing::ReportedLines log;
    Observed<char> decimalSymbol('.');
    const Sensors sensors;
    SleepingClock clock;
    SilentBoard board;
    PollOutputs outputs(log);
    std::vector<LocalSeconds> seconds;
    outputs.Add("slow record", [&](const PollRecord& poll) {
        seconds.push_back(ToLocalSeconds(poll.time));
        Sleep(seconds.size() % 2 == 0 ? 80 : 0);
    });
    Station station(log, clock, board, outputs, decimalSymbol, sensors);
    station.SetPollInterval(1000);
    station.Start();
    while (seconds.size() < 10) {
        clock.SleepUntilWoken();
        station.Wake();
    }
    // Every second once at the most; each second without a row is said.
    long long unsaid = 0;
    for (std::size_t k = 1; k < seconds.size(); ++k) {
        EXPECT_GT(seconds[k], seconds[k - 1]) << "poll " << k;
        unsaid += std::max<long long>(0, seconds[k] - seconds[k - 1] - 1);
    }
    const long long gapLines =
        std::count_if(log.Lines().begin(), log.Lines().end(),
                      [](const std::string& line) { return line.rfind("No poll ran", 0) == 0; });
    EXPECT_TRUE(unsaid == 0 || gapLines > 0) << ::testing::PrintToString(log.Lines());
}

}  // namespace
}  // namespace tarnix
