#include "recording/HourLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/SystemErrorText.h"
#include "recording/CsvText.h"
#include "recording/Win32LogFile.h"
#include "support/ReportedLines.h"
#include "support/TempFolder.h"

namespace tarnix {
namespace {

using testing::FileExists;
using testing::HeldFile;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

// The Win32 folder, whose files' writes stop half-way, or are refused, while
// told so, as on a full disk.
class FaultyFolder : public Win32LogFolder {
public:
    enum class Fault { None, Half, Refuse };

    explicit FaultyFolder(const Fault& fault) : fault_(fault) {}

    std::unique_ptr<LogFile> Open(const std::string& name) override {
        return std::make_unique<FaultyFile>(name, fault_);
    }

private:
    class FaultyFile : public Win32LogFile {
    public:
        FaultyFile(const std::string& name, const Fault& fault)
            : Win32LogFile(name), fault_(fault) {}

        std::size_t Write(std::string_view bytes) override {
            switch (fault_) {
                case Fault::Half:
                    return Win32LogFile::Write(bytes.substr(0, bytes.size() / 2));
                case Fault::Refuse:
                    return 0;
                case Fault::None:
                    break;
            }
            return Win32LogFile::Write(bytes);
        }

        std::string LastFailure() const override {
            return fault_ == Fault::None ? Win32LogFile::LastFailure() : "disk full";
        }

    private:
        const Fault& fault_;
    };

    const Fault& fault_;
};

class HourLogTest : public ::testing::Test {
protected:
    const std::vector<std::string>& LoggedLines() const { return reported_.Lines(); }

    static std::string Row(const LocalTime& now, double channel0) {
        Readings readings = NoReadings();
        readings[0] = channel0;
        return CsvRow(now, readings, '.');
    }

    static std::string Poll(HourLog& log, const LocalTime& now, double channel0) {
        log.RollOver(now);
        const std::string row = Row(now, channel0);
        log.AppendRow(row);
        return row;
    }

    std::string LoggingTo(const std::string& name) const {
        return "Logging to:\r\n" + folder_.Path() + "\\" + name;
    }

    static std::string OpenFailure(const std::string& name) {
        return "Unable to create/open log file \"" + name + "\": EFOpenError=Cannot open file " +
               name + ", error 32: " + SystemErrorText(32);
    }

    TempFolder folder_;
    testing::ReportedLines reported_;
    Win32LogFolder files_;
};

const std::string File09 = "Tarnix TC 2024.03.07 09.csv";
const std::string File10 = "Tarnix TC 2024.03.07 10.csv";

TEST_F(HourLogTest, NewFileGetsTheHeaderThenOneRowPerPoll) {
    HourLog log(files_, reported_);
    std::vector<std::string> status;
    log.SubscribeStatus([&](const std::string& text) { status.push_back(text); });
    EXPECT_EQ(status, std::vector<std::string>{""});

    log.Open({2024, 3, 7, 9, 0, 4});
    EXPECT_TRUE(log.IsOpen());
    EXPECT_EQ(log.CurrentFileName(), File09);
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[1], LoggingTo(File09));
    EXPECT_EQ(log.StatusText(), status[1]);
    EXPECT_EQ(ReadFileBytes(File09), CsvHeader());

    const std::string row1 = Poll(log, {2024, 3, 7, 9, 0, 4}, 71.327);
    log.AppendRow({2024, 3, 7, 9, 0, 14}, NoReadings(), '.');
    EXPECT_EQ(ReadFileBytes(File09),
              CsvHeader() + row1 + "09:00:14" + std::string(120, ',') + "\r\n");
    EXPECT_TRUE(LoggedLines().empty());
    EXPECT_EQ(status.size(), 2u);
}

TEST_F(HourLogTest, ExistingFileGetsRowsAppendedWithoutASecondHeader) {
    const std::string earlier = CsvHeader() + Row({2024, 3, 7, 9, 0, 1}, 70.0);
    const struct {
        const char* what;
        std::string before;
        std::string added;  // between the bytes before and the row
        std::size_t lines;
    } cases[] = {
        {"earlier run's file", earlier, "", 0},
        // Made by another program, or left by a start that failed: no header yet.
        {"empty file", "", CsvHeader(), 0},
        // The last row of a run cut off by a power cut stays as it is.
        {"cut last line", earlier + "09:00:11,1100.537,", "\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        Win32LogFolder files;  // this case's folder
        reported_.Clear();
        WriteFileBytes(File09, c.before);
        HourLog log(files, reported_);
        log.Open({2024, 3, 7, 9, 30, 0});
        EXPECT_EQ(log.StatusText(), "Logging to:\r\n" + folder.Path() + "\\" + File09);
        const std::string row = Poll(log, {2024, 3, 7, 9, 30, 0}, 71.5);
        EXPECT_EQ(ReadFileBytes(File09), c.before + c.added + row);
        EXPECT_EQ(LoggedLines().size(), c.lines);
    }
}

TEST_F(HourLogTest, RowsGoToTheEndOfTheFileAsItIsNow) {
    HourLog log(files_, reported_);
    log.Open({2024, 3, 7, 9, 0, 4});
    const std::string row1 = Poll(log, {2024, 3, 7, 9, 0, 4}, 1.0);
    // Another program appends a line of its own: it stays, and the next row follows it.
    const std::string other = "09:00:05" + std::string(120, ',') + "\r\n";
    {
        HeldFile held(File09, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(held.Append(other));
    }
    const std::string row2 = Poll(log, {2024, 3, 7, 9, 0, 14}, 2.0);
    EXPECT_EQ(ReadFileBytes(File09), CsvHeader() + row1 + other + row2);
    // Cut short by another program: the next row follows what is left, with no gap.
    {
        HeldFile held(File09, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(held.Truncate(CsvHeader().size()));
    }
    const std::string row3 = Poll(log, {2024, 3, 7, 9, 0, 24}, 3.0);
    EXPECT_EQ(ReadFileBytes(File09), CsvHeader() + row3);
    EXPECT_TRUE(LoggedLines().empty());
}

TEST_F(HourLogTest, EachDateAndHourHasItsOwnFile) {
    const struct {
        const char* what;
        LocalTime first;
        LocalTime second;
        const char* secondFile;  // null: the same file
    } cases[] = {
        {"next hour",
         {2024, 3, 7, 9, 59, 55},
         {2024, 3, 7, 10, 0, 5},
         "Tarnix TC 2024.03.07 10.csv"},
        {"midnight",
         {2024, 3, 7, 23, 59, 55},
         {2024, 3, 8, 0, 0, 5},
         "Tarnix TC 2024.03.08 00.csv"},
        {"new year",
         {2024, 12, 31, 23, 59, 55},
         {2025, 1, 1, 0, 0, 5},
         "Tarnix TC 2025.01.01 00.csv"},
        {"same hour a day later",
         {2024, 3, 7, 9, 10, 0},
         {2024, 3, 8, 9, 10, 0},
         "Tarnix TC 2024.03.08 09.csv"},
        {"same hour a year later",
         {2024, 3, 7, 9, 10, 0},
         {2025, 3, 7, 9, 10, 0},
         "Tarnix TC 2025.03.07 09.csv"},
        {"clock set back within the hour",
         {2024, 3, 7, 1, 59, 50},
         {2024, 3, 7, 1, 0, 10},
         nullptr},
        {"same hour, minutes later", {2024, 3, 7, 9, 10, 0}, {2024, 3, 7, 9, 59, 59}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        Win32LogFolder files;  // this case's folder
        HourLog log(files, reported_);
        log.Open(c.first);
        const std::string firstFile = LogFileName(c.first);
        const std::string row1 = Poll(log, c.first, 1.0);
        const std::string row2 = Poll(log, c.second, 2.0);
        if (c.secondFile == nullptr) {
            EXPECT_EQ(ReadFileBytes(firstFile), CsvHeader() + row1 + row2);
            EXPECT_EQ(log.CurrentFileName(), firstFile);
        } else {
            EXPECT_EQ(ReadFileBytes(firstFile), CsvHeader() + row1);
            EXPECT_EQ(ReadFileBytes(c.secondFile), CsvHeader() + row2);
            EXPECT_EQ(log.CurrentFileName(), c.secondFile);
            EXPECT_EQ(log.StatusText(), "Logging to:\r\n" + folder.Path() + "\\" + c.secondFile);
        }
        EXPECT_TRUE(LoggedLines().empty());
    }
}

TEST_F(HourLogTest, ClockSetBackAnHourAppendsToThatHoursFile) {
    HourLog log(files_, reported_);
    log.Open({2024, 10, 27, 1, 59, 55});
    const std::string row1 = Poll(log, {2024, 10, 27, 1, 59, 55}, 1.0);
    const std::string row2 = Poll(log, {2024, 10, 27, 2, 0, 5}, 2.0);
    const std::string row3 = Poll(log, {2024, 10, 27, 1, 0, 3}, 3.0);
    EXPECT_EQ(ReadFileBytes("Tarnix TC 2024.10.27 01.csv"), CsvHeader() + row1 + row3);
    EXPECT_EQ(ReadFileBytes("Tarnix TC 2024.10.27 02.csv"), CsvHeader() + row2);
}

TEST_F(HourLogTest, FailedStartUpIsReportedOnceAndRetriedFromTheNextPoll) {
    HeldFile other(File09, 0);
    ASSERT_TRUE(other.Held());
    HourLog log(files_, reported_);
    log.Open({2024, 3, 7, 9, 59, 45});
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.CurrentFileName(), File09);
    EXPECT_EQ(log.StatusText(), OpenFailure(File09));
    EXPECT_EQ(LoggedLines(),
              std::vector<std::string>{
                  "Unable to create/open log file \"Tarnix TC 2024.03.07 09.csv\"."});

    // The first poll follows the start-up opening at once and goes without a
    // file; every later one tries again until the file is free.
    Poll(log, {2024, 3, 7, 9, 59, 45}, 1.0);
    Poll(log, {2024, 3, 7, 9, 59, 50}, 1.5);
    EXPECT_EQ(LoggedLines().size(), 1u);
    other.Release();
    EXPECT_EQ(ReadFileBytes(File09), "");
    const std::string row09 = Poll(log, {2024, 3, 7, 9, 59, 55}, 1.7);
    EXPECT_EQ(ReadFileBytes(File09), CsvHeader() + row09);
    EXPECT_EQ(log.StatusText(), LoggingTo(File09));

    const std::string row = Poll(log, {2024, 3, 7, 10, 0, 5}, 2.0);
    EXPECT_EQ(ReadFileBytes(File10), CsvHeader() + row);
    EXPECT_EQ(log.StatusText(), LoggingTo(File10));
    EXPECT_EQ(
        LoggedLines(),
        (std::vector<std::string>{
            "Unable to create/open log file \"Tarnix TC 2024.03.07 09.csv\".",
            "Log file \"Tarnix TC 2024.03.07 09.csv\" opened after 2 polls without a file."}));
}

TEST_F(HourLogTest, FailedRollOverIsRetriedEveryPollAndReportedOnce) {
    const std::string before10 = CsvHeader() + Row({2024, 3, 7, 10, 0, 0}, 9.0);
    WriteFileBytes(File10, before10);
    HeldFile other(File10, FILE_SHARE_READ);
    ASSERT_TRUE(other.Held());

    HourLog log(files_, reported_);
    std::string status;
    log.SubscribeStatus([&](const std::string& text) { status = text; });
    log.Open({2024, 3, 7, 9, 59, 55});
    const std::string row1 = Poll(log, {2024, 3, 7, 9, 59, 55}, 1.0);
    for (int second : {5, 15, 25}) {
        Poll(log, {2024, 3, 7, 10, 0, second}, 2.0);
        EXPECT_FALSE(log.IsOpen());
        EXPECT_EQ(log.CurrentFileName(), File09);
        EXPECT_EQ(status, OpenFailure(File10));
    }
    EXPECT_EQ(LoggedLines(),
              std::vector<std::string>(
                  1, "Unable to create/open log file \"Tarnix TC 2024.03.07 10.csv\"."));
    EXPECT_EQ(ReadFileBytes(File09), CsvHeader() + row1);

    other.Release();
    const std::string row2 = Poll(log, {2024, 3, 7, 10, 0, 35}, 3.0);
    EXPECT_EQ(ReadFileBytes(File10), before10 + row2);
    EXPECT_EQ(status, LoggingTo(File10));
    EXPECT_EQ(LoggedLines().size(), 2u);
    EXPECT_EQ(LoggedLines().back(),
              "Log file \"Tarnix TC 2024.03.07 10.csv\" opened after 3 polls without a file.");
}

TEST_F(HourLogTest, RowThatCannotBeWrittenWholeIsCutBackAndReported) {
    for (FaultyFolder::Fault fault : {FaultyFolder::Fault::Half, FaultyFolder::Fault::Refuse}) {
        SCOPED_TRACE(fault == FaultyFolder::Fault::Half ? "half written" : "refused");
        TempFolder folder;
        reported_.Clear();
        FaultyFolder::Fault now = FaultyFolder::Fault::None;
        FaultyFolder faulty(now);
        HourLog log(faulty, reported_);
        log.Open({2024, 3, 7, 9, 0, 4});
        const std::string row1 = Poll(log, {2024, 3, 7, 9, 0, 4}, 1.0);
        const std::string before = ReadFileBytes(File09);
        ASSERT_EQ(before, CsvHeader() + row1);

        now = fault;
        Poll(log, {2024, 3, 7, 9, 0, 14}, 2.0);
        EXPECT_EQ(ReadFileBytes(File09), before);
        Poll(log, {2024, 3, 7, 9, 0, 24}, 3.0);
        EXPECT_EQ(ReadFileBytes(File09), before);
        // Once when the failures start, not once a poll.
        EXPECT_EQ(LoggedLines(),
                  std::vector<std::string>(
                      1, "Unable to write a row to log file \"Tarnix TC 2024.03.07 09.csv\"."));
        EXPECT_EQ(log.StatusText(),
                  "Unable to write to log file \"Tarnix TC 2024.03.07 09.csv\": "
                  "EWriteError=disk full");

        now = FaultyFolder::Fault::None;
        const std::string row4 = Poll(log, {2024, 3, 7, 9, 0, 34}, 4.0);
        EXPECT_EQ(ReadFileBytes(File09), before + row4);
        EXPECT_EQ(LoggedLines().size(), 2u);
        EXPECT_EQ(LoggedLines().back(),
                  "Write errors ended after 2 polls; rows reach log file \"Tarnix TC 2024.03.07 "
                  "09.csv\" again.");
        EXPECT_EQ(log.StatusText(), "Logging to:\r\n" + folder.Path() + "\\" + File09);
        EXPECT_TRUE(log.IsOpen());
    }
}

TEST_F(HourLogTest, NewFileWhoseHeaderCannotBeWrittenIsNotKept) {
    FaultyFolder::Fault fault = FaultyFolder::Fault::Half;
    FaultyFolder faulty(fault);
    HourLog log(faulty, reported_);
    log.Open({2024, 3, 7, 9, 0, 4});
    EXPECT_FALSE(log.IsOpen());
    EXPECT_FALSE(FileExists(File09));
    EXPECT_EQ(log.StatusText(),
              "Unable to create/open log file \"Tarnix TC 2024.03.07 09.csv\": "
              "EWriteError=Cannot write the header to file Tarnix TC 2024.03.07 09.csv");
    EXPECT_EQ(LoggedLines(),
              std::vector<std::string>{
                  "Unable to create/open log file \"Tarnix TC 2024.03.07 09.csv\"."});

    // The next file, once writes succeed again, starts with its header.
    fault = FaultyFolder::Fault::None;
    const std::string row = Poll(log, {2024, 3, 7, 10, 0, 4}, 1.0);
    EXPECT_EQ(ReadFileBytes(File10), CsvHeader() + row);
}

TEST_F(HourLogTest, DecimalCommaReadingsAreQuotedInTheFile) {
    HourLog log(files_, reported_);
    log.Open({2024, 3, 7, 9, 0, 4});
    Readings readings = NoReadings();
    readings[0] = 71.327;
    readings[119] = -3.25;
    log.AppendRow({2024, 3, 7, 9, 0, 4}, readings, ',');
    EXPECT_EQ(ReadFileBytes(File09),
              CsvHeader() + "09:00:04,\"71,327\"" + std::string(118, ',') + ",\"-3,250\"\r\n");
}

TEST_F(HourLogTest, ClosesItsFileWhenDestroyed) {
    {
        HourLog log(files_, reported_);
        log.Open({2024, 3, 7, 9, 0, 4});
        EXPECT_FALSE(DeleteFileA(File09.c_str()));  // held open without delete sharing
    }
    EXPECT_TRUE(DeleteFileA(File09.c_str()));
}

}  // namespace
}  // namespace tarnix
