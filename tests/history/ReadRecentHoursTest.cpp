// Reads back 30 hours of files that the program's own hourly log wrote, with
// both decimal symbols and power cuts, while the current hour's file is still
// open for writing.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "history/HourFiles.h"
#include "recording/CsvText.h"
#include "recording/HourLog.h"
#include "recording/Win32LogFile.h"
#include "support/PollRecords.h"
#include "support/ProcessFigures.h"
#include "support/ReportedLines.h"
#include "support/TempFolder.h"

namespace tarnix {
namespace {

constexpr LocalSeconds PollSeconds = 97;
const LocalSeconds FirstPoll = ToLocalSeconds({2024, 2, 28, 20, 0, 5});
const LocalSeconds EndOfPolls = FirstPoll + 30 * SecondsPerHour;
// Half an hour into the last file: its later rows are not asked for.
const LocalSeconds Before = EndOfPolls - 1800;

// Plant temperatures from -449 °F to 1930 °F with halves of a thousandth, and
// open channels now and then.
Readings PollReadings(LocalSeconds time) {
    const auto poll = static_cast<int>((time - FirstPoll) / PollSeconds);
    Readings readings = NoReadings();
    for (int c = 0; c < ChannelCount; ++c) {
        if ((c + poll) % 11 != 0) {
            readings[c] = -449.0 + 20.0 * c + 0.0005 * (poll % 2000) + (c % 2 ? 0.0625 : 0.0);
        }
    }
    return readings;
}

// Even hours of the run are written with a decimal point, odd ones with a comma.
char SeparatorAt(LocalSeconds time) {
    return (time - FirstPoll) / SecondsPerHour % 2 ? ',' : '.';
}

struct Poll {
    LocalSeconds time;
    Readings readings;
};

class ReadRecentHoursTest : public ::testing::Test {
protected:
    // Writes every poll as the program does, except at the given times: there
    // the power fails half-way through the row, and the program starts again
    // for the next poll. Leaves the last file open for writing.
    std::vector<Poll> WritePolls(const std::set<LocalSeconds>& powerCuts) {
        std::vector<Poll> written;
        bool starting = true;
        for (LocalSeconds time = FirstPoll; time < EndOfPolls; time += PollSeconds) {
            const LocalTime now = ToLocalTime(time);
            if (starting) {
                log_.emplace(folder_, reported_);
                log_->Open(now);
                starting = false;
            }
            log_->RollOver(now);
            const Readings readings = PollReadings(time);
            const PollRecord poll = MakePollRecord(now, readings, SeparatorAt(time));
            if (powerCuts.count(time)) {
                log_->AppendRow(RecordWithRow(poll.row.substr(0, poll.row.size() / 2)));
                log_.reset();
                starting = true;
                continue;
            }
            log_->AppendRow(poll);
            written.push_back({time, readings});
        }
        return written;
    }

    testing::TempFolder temp_;
    Win32LogFolder folder_;
    testing::ReportedLines reported_;
    std::optional<HourLog> log_;
};

TEST_F(ReadRecentHoursTest, HoldsExactlyTheReadingsOfTheLast24Hours) {
    // One cut in the middle of an hour, the next rows after it; one at the end
    // of an hour, so that its file ends in the cut line.
    const LocalSeconds midHour = FirstPoll + 400 * PollSeconds;  // 06:46:45 the next day
    const LocalSeconds endOfHour = FirstPoll - 5 + 17 * SecondsPerHour;
    LocalSeconds lastOfHour = FirstPoll;
    while (lastOfHour + PollSeconds < endOfHour) {
        lastOfHour += PollSeconds;
    }
    const std::set<LocalSeconds> cuts = {midHour, lastOfHour};
    std::vector<Poll> expected;
    for (const Poll& poll : WritePolls(cuts)) {
        if (poll.time >= Before - History::KeptSeconds && poll.time < Before) {
            expected.push_back(poll);
        }
    }
    ASSERT_TRUE(log_->IsOpen());
    // The program started again in the hour of the first cut and found the cut
    // line; the other hour's file ends in its cut line.
    int cutLines = 0;
    for (const std::string& line : reported_.Lines()) {
        cutLines += line.find("ended in a cut line") != std::string::npos;
    }
    ASSERT_EQ(cutLines, 1);
    const std::string cutFile = testing::ReadFileBytes(LogFileName(ToLocalTime(lastOfHour)));
    ASSERT_NE(cutFile.back(), '\n');

    for (const std::string& folder : {std::string(), temp_.Path()}) {
        const History history = ReadRecentHours(folder, Before, {}).history;
        ASSERT_EQ(history.Size(), expected.size()) << folder;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(history.TimeAt(i), expected[i].time) << i;
            for (int c = 0; c < ChannelCount; ++c) {
                ASSERT_EQ(history.ReadingAt(i, c), ToMilliDegrees(expected[i].readings[c]))
                    << "poll " << i << ", T" << c;
            }
        }
    }
}

TEST_F(ReadRecentHoursTest, StopsWhenCancelled) {
    WritePolls({});
    std::stop_source cancel;
    cancel.request_stop();
    EXPECT_TRUE(ReadRecentHours("", Before, cancel.get_token()).history.Empty());
}

TEST_F(ReadRecentHoursTest, FindsNothingInAnEmptyFolder) {
    EXPECT_TRUE(ReadRecentHours(temp_.Path(), Before, {}).history.Empty());
}

// Files named for hours of the last day that the program did not write as
// they are: each gets one line saying what was left out, and reading them
// takes no more memory than the history and a fixed working space, however
// large they are.
TEST(ReadRecentHours, SaysWhatWasLeftOutOfEachFileAndStaysWithinItsMemory) {
    testing::TempFolder temp;
    const LocalSeconds before = ToLocalSeconds({2024, 3, 7, 12, 30, 0});
    const auto nameAt = [&](int hoursBack) {
        return LogFileName(ToLocalTime(before - hoursBack * SecondsPerHour));
    };
    const std::string header = CsvHeader();
    const std::string row = "11:00:00" + std::string(ChannelCount, ',') + "\r\n";

    // 2 GB of nothing, as file-system damage leaves (Wine extends a file
    // without taking the disk for it).
    {
        const HANDLE file = CreateFileA(nameAt(3).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size;
        size.QuadPart = 2LL << 30;
        ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(file));
        CloseHandle(file);
    }
    // 300 MB of one row of 11:00:00 repeated, after a header.
    constexpr int Blocks = 300 / 8;
    std::size_t rowsPerBlock = 0;
    {
        std::string block;
        while (block.size() < (8u << 20)) {
            block += row;
            ++rowsPerBlock;
        }
        const HANDLE file = CreateFileA(nameAt(1).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, header.data(), static_cast<DWORD>(header.size()), &written, nullptr);
        for (int k = 0; k < Blocks; ++k) {
            ASSERT_TRUE(
                WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr));
        }
        CloseHandle(file);
    }
    // A file with a line too long and a line that is no row among its rows.
    testing::WriteFileBytes(nameAt(2), header + "10:00:00" + std::string(ChannelCount, ',') +
                                           "\r\n" + std::string(10000, '7') + "\r\nhello\r\n" +
                                           "10:00:01" + std::string(ChannelCount, ',') + "\r\n");
    // A file another program holds without letting others read it.
    testing::WriteFileBytes(nameAt(4), header);
    testing::HeldFile held(nameAt(4), 0);
    ASSERT_TRUE(held.Held());

    // The working set sampled while the files are read.
    const std::uint64_t startSet = testing::CurrentProcessFigures().workingSet;
    std::atomic<bool> done = false;
    std::atomic<std::uint64_t> peak = startSet;
    std::thread sampler([&] {
        while (!done) {
            peak = std::max<std::uint64_t>(peak, testing::CurrentProcessFigures().workingSet);
            Sleep(5);
        }
    });
    const RecentHours read = ReadRecentHours(temp.Path(), before, {});
    done = true;
    sampler.join();

    const std::string quoted = "Earlier hours: \"";
    EXPECT_EQ(read.notes,
              (std::vector<std::string>{
                  quoted + nameAt(4) +
                      "\" cannot be read (Permission denied); its rows are not "
                      "in the trend.",
                  quoted + nameAt(3) + "\" is not an hourly file; its rows are not in the trend.",
                  quoted + nameAt(2) +
                      "\" was read without 2 lines that are no rows of its hour "
                      "(too long, not a row, or a second repeated).",
                  quoted + nameAt(1) + "\" was read without " +
                      std::to_string(Blocks * rowsPerBlock - 1) +
                      " lines that are no rows of its hour (too long, not a row, or a second "
                      "repeated)."}));
    // The rows of 10:00:00, 10:00:01 and 11:00:00.
    EXPECT_EQ(read.history.Size(), 3u);
    const std::uint64_t grown = peak - startSet;
    std::printf("reading 2.3 GB of files named for the last day: working set +%.1f MB at most\n",
                grown / 1e6);
    EXPECT_LT(grown, 16u << 20);
}

}  // namespace
}  // namespace tarnix
