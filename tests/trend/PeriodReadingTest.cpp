/*
 * Writes hourly CSV files into a scratch folder, has a PeriodReading read them back, and compares
 * the columns it builds with those of a PeriodColumns given the same polls directly. ReadingsAt
 * makes the readings from the time alone, so the files and the expected columns agree without
 * sharing stored data. The reading reports through a callback, and ReadAll waits on a condition
 * variable until its progress says it has finished. A second test destroys readings without
 * waiting for them.
 */
#include "trend/PeriodReading.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>

#include "recording/CsvText.h"
#include "station/MakePollRecord.h"
#include "support/ScratchFolder.h"

namespace tarnix {
namespace {

const LocalSeconds Start = ToLocalSeconds({2024, 3, 7, 9, 0, 0});

// The spike at Start + 5000 lies in the second hour's file and on the 10-second grid; off the grid
// no poll would carry it. The other readings run from 70'000 to 70'096 and change from poll to
// poll, so a row taken for its neighbour can be noticed.
MilliReadings ReadingsAt(LocalSeconds time) {
    MilliReadings readings;
    readings.fill(NoMilliDegrees);
    readings[0] = time == Start + 5000 ? 2'000'000 : 70'000 + static_cast<MilliDegrees>(time % 97);
    return readings;
}

Readings AsReadings(const MilliReadings& thousandths) {
    Readings readings = NoReadings();
    for (int k = 0; k < ChannelCount; ++k) {
        if (thousandths[k] != NoMilliDegrees) {
            // Dividing by 1000.0 and not 1000 keeps the thousandths. Channels without a reading
            // are skipped and keep what NoReadings gave them.
            readings[k] = thousandths[k] / 1000.0;
        }
    }
    return readings;
}

class PeriodReadingTest : public ::testing::Test {
protected:
    // Three hours of 10-second polls from Start, as the program writes them;
    // the third hour's file is another program's.
    PeriodReadingTest() {
        // Two files of 360 rows each, which is where the 720 polls expected later come from.
        for (int hour = 0; hour < 2; ++hour) {
            std::string bytes = CsvHeader();
            for (LocalSeconds t = Start + hour * SecondsPerHour;
                 t < Start + (hour + 1) * SecondsPerHour; t += 10) {
                bytes += MakePollRecord(ToLocalTime(t), AsReadings(ReadingsAt(t)), '.').row;
            }
            folder_.Write(LogFileName(ToLocalTime(Start + hour * SecondsPerHour)), bytes);
        }
        // The name is that of a proper hourly file, so the reading finds it for the third hour and
        // has to refuse it by its contents.
        folder_.Write(LogFileName(ToLocalTime(Start + 2 * SecondsPerHour)), "PK\x03\x04 a zip\r\n");
    }

    // Reads the period and waits for its end.
    void ReadAll(PeriodReading*& reading, std::unique_ptr<PeriodReading>& owner,
                 LocalSeconds span) {
        // The callback takes lock_ before it notifies, so a notification cannot slip in between
        // ReadAll's check of the progress and its going to sleep. The owner belongs to the test
        // body and is destroyed before the fixture members the callback uses.
        owner = std::make_unique<PeriodReading>(folder_.Path(), Start, span, limits_, [this] {
            std::lock_guard<std::mutex> hold(lock_);
            ++told_;
            signal_.notify_all();
        });
        reading = owner.get();
        std::unique_lock<std::mutex> hold(lock_);
        ASSERT_TRUE(signal_.wait_for(hold, std::chrono::seconds(30),
                                     [&] { return reading->CurrentProgress().finished; }));
    }

    testing::ScratchFolder folder_;
    std::array<PeriodLimits, ChannelCount> limits_{};
    std::mutex lock_;
    std::condition_variable signal_;
    int told_ = 0;
};

TEST_F(PeriodReadingTest, ReadsThePeriodFromTheFilesAsItsPollsWouldBeDrawn) {
    // Set before ReadAll, which passes the limits to the reading as it constructs it. Only the
    // spike of 2'000'000 exceeds this one, hence 10 s above the limit, the time to the next poll.
    limits_[0].high = 1'000'000;
    PeriodReading* reading = nullptr;
    std::unique_ptr<PeriodReading> owner;
    ReadAll(reading, owner, 3 * SecondsPerHour);

    PeriodColumns expected(Start, 3 * SecondsPerHour, limits_);
    // The loop stops after two hours while the period spans three, because the third hour's file
    // yields no polls.
    for (LocalSeconds t = Start; t < Start + 2 * SecondsPerHour; t += 10) {
        expected.Add(t, ReadingsAt(t));
    }
    reading->WithColumns([&](const PeriodColumns& columns) {
        EXPECT_EQ(columns.Polls(), 720);
        ValueRange readRange;
        ValueRange expectedRange;
        const std::vector<ColumnExtent> got = columns.Columns(0, 500, readRange);
        const std::vector<ColumnExtent> want = expected.Columns(0, 500, expectedRange);
        for (std::size_t c = 0; c < want.size(); ++c) {
            EXPECT_EQ(got[c].high, want[c].high) << c;
            EXPECT_EQ(got[c].low, want[c].low) << c;
            EXPECT_EQ(got[c].joinedLeft, want[c].joinedLeft) << c;
        }
        EXPECT_EQ(readRange.high, 2'000'000);
        EXPECT_EQ(columns.Figures(0).aboveHigh, 10);
        EXPECT_EQ(columns.Figures(0).readings, 720);
    });
    const PeriodReading::Progress progress = reading->CurrentProgress();
    // The hour whose file was refused counts as read as well, so the progress still reaches its
    // total; the refusal appears only as a note.
    EXPECT_EQ(progress.hoursRead, progress.hours);
    ASSERT_EQ(progress.notes.size(), 1u);
    EXPECT_EQ(progress.notes[0], "\"Tarnix TC 2024.03.07 11.csv\" is not an hourly file.");
}

TEST_F(PeriodReadingTest, AReadingLetGoStopsAtOnce) {
    for (int k = 0; k < 20; ++k) {
        // Each reading is destroyed at the end of its own round, when it may not yet have gone
        // through the 744 hours asked for. Nothing is expected of the result: the test passes if
        // the destructors return.
        PeriodReading reading(folder_.Path(), Start, 31 * SecondsPerDay, limits_, [] {});
    }
}

}  // namespace
}  // namespace tarnix
