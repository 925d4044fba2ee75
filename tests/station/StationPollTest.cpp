// The station's polls on the real clocks under Wine, driven as the main
// window's timer drives them: a poll that has to end the one before it (whose
// board answer never came) after slow outputs still takes a second of its own.
#include "station/Station.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/ReportedLines.h"
#include "support/TempFolder.h"

namespace tarnix {
namespace {

// Replays a board library's host replaced after a hang at one poll a second:
// no answer comes, so each poll first ends the one before it, and the outputs
// of every other poll (the row's flush, the event record of the restart's
// lines) take 80 ms.
TEST(StationPolls, APollEndingTheOneBeforeItSlowlyStillTakesASecondOfItsOwn) {
    testing::TempFolder folder;
    char before[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.Path().c_str()));
    testing::ReportedLines log;
    Observed<char> decimalSymbol('.');
    std::vector<LocalSeconds> seconds;
    {
        Station station(log, decimalSymbol);
        const Subscription polls = station.SubscribePolls([&](const PollRecord& poll) {
            if (!poll.timeText.empty()) {
                seconds.push_back(ToLocalSeconds(poll.time));
                Sleep(seconds.size() % 2 == 0 ? 80 : 0);
            }
        });
        station.SetPollInterval(1000);
        // The board's answers are never taken.
        station.Start([] {});
        station.Poll();
        while (seconds.size() < 10) {
            // Past the start, the next poll's slot always comes before the
            // deadline of the poll waiting: the poll ends it.
            if (seconds.empty()) {
                station.KeepDeadlines();
            }
            if (station.PollDue()) {
                station.Poll();
            }
            Sleep(static_cast<DWORD>(std::max<long long>(1, station.UntilNextPoll().count())));
        }
    }
    SetCurrentDirectoryA(before);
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
