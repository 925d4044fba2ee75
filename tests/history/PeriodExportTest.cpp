/*
 * Exports periods from hourly files written to a scratch folder and checks the text, row count,
 * notes and progress that come out. WriteHour names a file for its hour, and Export runs
 * ExportPeriod with the fixture's sink, stop token and progress list, which carry over from one
 * export to the next within a test. Field text must pass through unchanged, and rows stay in file
 * order.
 */
#include "history/PeriodExport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording/CsvText.h"
#include "support/ScratchFolder.h"

namespace tarnix {
namespace {

// A row of 120 fields: channel 0 holds first, channel 17 seventeenth, the
// others "1.000".
std::string Row(const std::string& time, const std::string& first,
                const std::string& seventeenth = "17.000") {
    std::string row = time;
    for (int k = 0; k < ChannelCount; ++k) {
        row += ',' + (k == 0 ? first : k == 17 ? seventeenth : std::string("1.000"));
    }
    return row + "\r\n";
}

class StringSink : public ExportSink {
public:
    bool Write(std::string_view bytes) override {
        // writes_ counts up just while a limit is set, since a negative refuseAfter_ ends the
        // condition early. With refuseAfter_ at 2, the calls numbered 0 and 1 succeed and the
        // third returns false.
        if (refuseAfter_ >= 0 && writes_++ >= refuseAfter_) {
            return false;
        }
        text.append(bytes);
        return true;
    }
    std::string text;
    int refuseAfter_ = -1;
    int writes_ = 0;
};

class PeriodExportTest : public ::testing::Test {
protected:
    void WriteHour(const LocalTime& hour, const std::string& bytes) {
        folder_.Write(LogFileName(hour), bytes);
    }

    PeriodExport Export(LocalSeconds start, LocalSeconds end, const std::vector<int>& channels) {
        return ExportPeriod(
            folder_.Path(), start, end, channels, sink_, cancel_.get_token(),
            [this](std::int64_t done, std::int64_t total) {
                progress_.push_back(std::to_string(done) + "/" + std::to_string(total));
            });
    }

    const std::string header_ = CsvHeader();
    testing::ScratchFolder folder_;
    StringSink sink_;
    std::stop_source cancel_;
    std::vector<std::string> progress_;
};

TEST_F(PeriodExportTest, WritesTheRowsOfThePeriodAsTheFilesHoldThemWithTheirDates) {
    WriteHour({2024, 3, 9, 23}, header_ + Row("23:59:58", "70.125") + Row("23:59:59", "\"70,5\""));
    WriteHour({2024, 3, 10, 0}, header_ + Row("00:00:00", "71.000", "") +
                                    Row("00:00:01", "72.000") + Row("00:30:00", "73.000"));
    // The period includes its start and leaves out its end, so 23:59:58 and 00:30:00 stay out and
    // three rows remain. Columns follow the order of the channel list, 17 before 0.
    const PeriodExport result = Export(ToLocalSeconds({2024, 3, 9, 23, 59, 59}),
                                       ToLocalSeconds({2024, 3, 10, 0, 30, 0}), {17, 0});
    EXPECT_EQ(result.end, PeriodExport::End::Written);
    EXPECT_EQ(result.rows, 3);
    EXPECT_TRUE(result.notes.empty());
    EXPECT_EQ(sink_.text,
              "\"Time\",\"T17\",\"T0\"\r\n"
              "2024-03-09 23:59:59,17.000,\"70,5\"\r\n"
              "2024-03-10 00:00:00,,71.000\r\n"
              "2024-03-10 00:00:01,17.000,72.000\r\n");
    // Progress is reported once for each of the two hours, even though the second is read for half
    // its length.
    EXPECT_EQ(progress_, (std::vector<std::string>{"1/2", "2/2"}));
}

TEST_F(PeriodExportTest, TheHourASummerTimeChangeRepeatsComesWithBothPassesInOrder) {
    WriteHour({2024, 10, 27, 2}, header_ + Row("02:59:58", "1.000") + Row("02:59:59", "2.000") +
                                     Row("02:00:00", "3.000") + Row("02:00:01", "4.000"));
    // The file goes from 02:59:59 back to 02:00:00. Sorting by time would mix the two passes, so
    // file order is expected here, unlike in a History.
    const PeriodExport result = Export(ToLocalSeconds({2024, 10, 27, 2, 0, 0}),
                                       ToLocalSeconds({2024, 10, 27, 3, 0, 0}), {0});
    EXPECT_EQ(result.rows, 4);
    // notes[0] is evaluated just when the check fails, and then notes is not empty, so the index
    // is valid.
    EXPECT_TRUE(result.notes.empty()) << result.notes[0];
    EXPECT_EQ(sink_.text,
              "\"Time\",\"T0\"\r\n"
              "2024-10-27 02:59:58,1.000\r\n"
              "2024-10-27 02:59:59,2.000\r\n"
              "2024-10-27 02:00:00,3.000\r\n"
              "2024-10-27 02:00:01,4.000\r\n");
}

TEST_F(PeriodExportTest, FilesNotReadWholeAreNamedOnceAndTheirRowsAreLeftOut) {
    // The first line is neither a header nor a row, so the valid row after it is not exported
    // either.
    WriteHour({2024, 3, 7, 9}, "not a file of ours\r\n" + Row("09:00:00", "1.000"));
    // Two lines count as left out: the one with too few fields, and 11:00:00, which belongs to
    // another hour. The last row, cut to 40 characters, has no line end and is dropped without
    // being counted.
    WriteHour({2024, 3, 7, 10}, header_ + Row("10:00:00", "1.000") + "10:00:01,cut\r\n" +
                                    Row("11:00:00", "2.000") + Row("10:00:02", "3.000") +
                                    Row("10:00:03", "4.0").substr(0, 40));
    const PeriodExport result =
        Export(ToLocalSeconds({2024, 3, 7, 9, 0, 0}), ToLocalSeconds({2024, 3, 7, 11, 0, 0}), {0});
    EXPECT_EQ(result.rows, 2);
    ASSERT_EQ(result.notes.size(), 2u);
    EXPECT_EQ(result.notes[0], "\"Tarnix TC 2024.03.07 09.csv\" is not an hourly file.");
    EXPECT_EQ(result.notes[1],
              "\"Tarnix TC 2024.03.07 10.csv\" was read without 2 lines that are no rows of its "
              "hour (too long, not a row, or a second repeated).");
    EXPECT_EQ(sink_.text,
              "\"Time\",\"T0\"\r\n2024-03-07 10:00:00,1.000\r\n2024-03-07 10:00:02,3.000\r\n");
}

TEST_F(PeriodExportTest, EndsWhenCancelledOrWhenItsBytesCannotBeWritten) {
    for (int hour = 0; hour < 3; ++hour) {
        WriteHour({2024, 3, 7, hour}, header_ + Row("0" + std::to_string(hour) + ":00:00", "1.0"));
    }
    const LocalSeconds start = ToLocalSeconds({2024, 3, 7, 0, 0, 0});
    sink_.refuseAfter_ = 2;
    EXPECT_EQ(Export(start, start + 3 * SecondsPerHour, {0}).end, PeriodExport::End::WriteFailed);
    // A new sink clears the text, the count and the limit, so a refused write cannot end the next
    // export.
    sink_ = StringSink();
    // A stop request cannot be taken back, so the cancelled export has to come last: each later
    // token from cancel_ is already stopped.
    cancel_.request_stop();
    const PeriodExport cancelled = Export(start, start + 3 * SecondsPerHour, {0});
    EXPECT_EQ(cancelled.end, PeriodExport::End::Cancelled);
    EXPECT_EQ(cancelled.rows, 0);
}

}  // namespace
}  // namespace tarnix
