// The whole program feeding InfluxDB and VictoriaMetrics servers started for
// the test run: what the engine holds after a run is what the hourly files
// hold, also when the program was killed while the engine was down.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "measurement/MilliDegrees.h"
#include "support/EachEngine.h"
#include "support/HistorianEngine.h"
#include "support/HostileHttpServer.h"
#include "support/ProgramOutputs.h"

namespace tarnix::test {
namespace {

using testing::HistorianEngine;

// A station name no other run has used.
std::string FreshStation(const char* what) {
    return std::string(what) + " " + std::to_string(GetTickCount64());
}

// "09:00:04" of a UTC second, in the local time.
std::string LocalClockOf(std::int64_t utcSeconds) {
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(utcSeconds) + 11'644'473'600ULL) * 10'000'000ULL;
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME universal{};
    SYSTEMTIME local{};
    FileTimeToSystemTime(&utc, &universal);
    SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.wHour, local.wMinute, local.wSecond);
    return text;
}

// The rows of the hourly files as the engine should hold them: time of day to
// field name to thousandths.
using Readings = std::map<std::string, std::map<std::string, std::int64_t>>;

Readings RowsOf(const TempFolder& folder) {
    Readings rows;
    for (const std::string& row : CsvRows(folder)) {
        std::map<std::string, std::int64_t>& fields = rows[row.substr(0, 8)];
        const std::vector<std::string> values = RowValues(row);
        for (std::size_t channel = 0; channel < values.size(); ++channel) {
            std::string value = values[channel];
            if (value.size() > 1 && value.front() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            MilliDegrees reading = NoMilliDegrees;
            ReadMilliDegrees(value.data(), value.data() + value.size(), true, reading);
            if (reading != NoMilliDegrees) {
                fields["T" + std::to_string(channel)] = reading;
            }
        }
    }
    return rows;
}

Readings PointsOf(const HistorianEngine& engine, const std::string& station) {
    Readings points;
    for (const HistorianEngine::Point& point : engine.PointsOf(station)) {
        points[LocalClockOf(point.utcSeconds)] = point.thousandths;
    }
    return points;
}

bool FeedCaughtUp(TarnixProcess& tarnix) {
    return WaitFor([&] { return Text(tarnix.Control(FeedStateLabel)) == "Historian: OK"; }, 60000);
}

class HistorianFeedEndToEnd : public testing::EachEngine {};

INSTANTIATE_TEST_SUITE_P(Engines, HistorianFeedEndToEnd, ::testing::ValuesIn(testing::AllEngines),
                         testing::EngineTestName());

TEST_P(HistorianFeedEndToEnd, EveryPollOfARunReachesTheEngineAsItsRowHoldsIt) {
    TempFolder folder;
    const std::string station = FreshStation("run");
    TarnixProcess tarnix("/I=1 /H=" + engine_.WriteAddress() + " \"/S=" + station + "\"",
                         folder.Path());
    tarnix.WaitForStartUp();
    Sleep(6000);
    ASSERT_TRUE(FeedCaughtUp(tarnix));
    const std::vector<std::string> log = EventLogLines(tarnix);
    EXPECT_EQ(tarnix.Close(), 0u);
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "Polls go to the historian at " + engine_.WriteAddress() +
                            " as station \"" + station + "\"."),
              log.end());
    const Readings rows = RowsOf(folder);
    ASSERT_GE(rows.size(), 5u);
    const Readings points = PointsOf(engine_, station);
    // The last poll or two may have come after the feed was seen caught up
    // and gone unsent when the program ended (the next start sends them).
    Readings sent = rows;
    for (int last = 0; last < 2 && sent.size() > points.size(); ++last) {
        sent.erase(std::prev(sent.end()));
    }
    EXPECT_EQ(points, sent);
}

// Killed while the engine is down, started again once it is back: the engine
// gets every poll whose row is in the hourly files.
TEST_P(HistorianFeedEndToEnd, AProgramKilledDuringAnOutageSendsItsRowsOnceStartedAgain) {
    TempFolder folder;
    const std::string station = FreshStation("killed");
    const std::string arguments = "/I=1 /H=" + engine_.WriteAddress() + " \"/S=" + station + "\"";
    ASSERT_TRUE(engine_.Stop());
    {
        TarnixProcess tarnix(arguments, folder.Path());
        tarnix.WaitForStartUp();
        Sleep(5000);
        EXPECT_TRUE(WaitFor(
            [&] { return Text(tarnix.Control(FeedStateLabel)) == "Historian: down"; }, 20000));
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, tarnix.ProcessId());
        ASSERT_NE(process, nullptr);
        TerminateProcess(process, 9);
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
    }
    const Readings killedRun = RowsOf(folder);
    ASSERT_GE(killedRun.size(), 3u);
    ASSERT_TRUE(engine_.Start());
    // Not in the killed run's last second: the engine keeps one point per
    // station and second, and the files would hold two rows of it.
    Sleep(1000);
    TarnixProcess tarnix(arguments, folder.Path());
    tarnix.WaitForStartUp();
    // The killed run's rows come back with the earlier hours' files, read
    // while the new run polls.
    auto hasKilledRun = [&](const Readings& points) {
        return std::all_of(killedRun.begin(), killedRun.end(),
                           [&](const auto& row) { return points.count(row.first) == 1; });
    };
    Readings points;
    EXPECT_TRUE(WaitFor(
        [&] {
            points = PointsOf(engine_, station);
            return hasKilledRun(points);
        },
        60000));
    EXPECT_EQ(tarnix.Close(), 0u);
    for (const auto& [time, fields] : killedRun) {
        const auto point = points.find(time);
        ASSERT_NE(point, points.end())
            << time << " of the killed run's rows from " << killedRun.begin()->first << " to "
            << killedRun.rbegin()->first << "; the engine has " << points.size() << " from "
            << (points.empty() ? "" : points.begin()->first);
        EXPECT_EQ(point->second, fields) << time;
    }
}

// Station names in another script arrive as written, two of them apart; a
// name the line protocol cannot carry is one line and the computer's name is
// sent instead.
TEST_P(HistorianFeedEndToEnd, AStationsNameArrivesAsWrittenOrIsRefusedInOneLine) {
    const std::string suffix = std::to_string(GetTickCount64());
    const std::string tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC-Kiln " + suffix;
    const std::string osaka = "\xE5\xA4\xA7\xE9\x98\xAA-Kiln " + suffix;
    for (const std::string& station : {tokyo, osaka}) {
        TempFolder folder;
        TarnixProcess tarnix(TarnixProcess::Utf8Arguments{"/I=1 /H=" + engine_.WriteAddress() +
                                                          " \"/S=" + station + "\""},
                             folder.Path());
        tarnix.WaitForStartUp();
        Sleep(2000);
        ASSERT_TRUE(FeedCaughtUp(tarnix));
        EXPECT_EQ(tarnix.Close(), 0u);
        EXPECT_FALSE(PointsOf(engine_, station).empty()) << station;
    }
    TempFolder folder;
    TarnixProcess tarnix("/I=1 /H=" + engine_.WriteAddress() + " \"/S=Kiln \\\"3\\\" \\\\\"",
                         folder.Path());
    tarnix.WaitForStartUp();
    Sleep(1500);
    const std::vector<std::string> log = EventLogLines(tarnix);
    EXPECT_EQ(tarnix.Close(), 0u);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0],
              "Error: Invalid station name \"Kiln \"3\" \\\" on the command line: a backslash "
              "before a blank, comma or equals sign, or at its end, cannot be sent as written; "
              "the computer's name is used.");
    EXPECT_EQ(log[1].rfind("Polls go to the historian at ", 0), 0u) << log[1];
    EXPECT_EQ(log[1].find("Kiln"), std::string::npos) << log[1];
}

// An engine that takes the connection and never answers holds the program's
// end for 2 s at the most.
TEST(HistorianFeedSwitches, ClosingWhileTheEngineIsSilentTakesAtMostTwoSecondsMore) {
    testing::HostileHttpServer silent([](int, const testing::HostileHttpServer::Request&) {
        return testing::HostileHttpServer::Answer{"", {}, true};
    });
    double seconds[2] = {};
    for (int withFeed = 0; withFeed < 2; ++withFeed) {
        TempFolder folder;
        TarnixProcess tarnix(withFeed == 1 ? "/I=1 /H=" + silent.WriteAddress() : "/I=1",
                             folder.Path());
        tarnix.WaitForStartUp();
        Sleep(2500);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(tarnix.Close(), 0u);
        seconds[withFeed] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::printf("Closed in %.2f s without the feed, %.2f s with a silent engine\n", seconds[0],
                seconds[1]);
    EXPECT_GE(silent.Requests().size(), 1u);
    EXPECT_LT(seconds[1] - seconds[0], 2.0);
}

TEST(HistorianFeedSwitches, AMalformedAddressIsOneLineAndTheFilesAreWrittenAsWithout) {
    TempFolder folder;
    TarnixProcess tarnix("/I=1 /H=historian:8086/write", folder.Path());
    tarnix.WaitForStartUp();
    Sleep(2500);
    const std::vector<std::string> log = EventLogLines(tarnix);
    EXPECT_EQ(Text(tarnix.Control(FeedStateLabel)), "");
    EXPECT_EQ(tarnix.Close(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Error: Invalid historian address \"historian:8086/write\" on the command "
                       "line: it does not start with http:// or https://. Polls are not fed to a "
                       "historian."}));
    EXPECT_GE(CsvRows(folder).size(), 2u);
}

}  // namespace
}  // namespace tarnix::test
