// The hourly log's decisions over files in memory: which file, whether it gets
// a header, how a cut last line is ended, what a short write leaves, when a
// file is tried again and what is reported. Runs natively and
// under the sanitizers; HourLogTest repeats the story with real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recording/CsvText.h"
#include "recording/HourLog.h"
#include "support/MemoryLogFolder.h"
#include "support/ReportedLines.h"

namespace tarnix {
namespace {

using testing::MemoryLogFolder;

const std::string File09 = "Tarnix TC 2024.03.07 09.csv";
const std::string File10 = "Tarnix TC 2024.03.07 10.csv";
const std::string OpenLine09 = "Unable to create/open log file \"" + File09 + "\".";

class HourLogDecisions : public ::testing::Test {
protected:
    std::string Poll(const LocalTime& now) {
        log_.RollOver(now);
        const std::string row = CsvRow(now, NoReadings(), '.');
        log_.AppendRow(row);
        return row;
    }

    MemoryLogFolder folder_;
    testing::ReportedLines reported_;
    HourLog log_{folder_, reported_};
};

TEST_F(HourLogDecisions, AnEmptyFileGetsAHeaderAndACutLastLineIsEnded) {
    const std::string earlier = CsvHeader() + "09:00:01,\r\n";
    const std::string cut = CsvHeader() + "09:00:01,1100.537,,133.0";
    const std::string cutLine =
        "Log file \"" + File09 + "\" ended in a cut line; new rows start on a line of their own.";
    const struct {
        const char* what;
        bool exists;
        std::string before;
        std::string added;  // between the bytes before and the row
        std::vector<std::string> lines;
    } cases[] = {
        {"missing file", false, "", CsvHeader(), {}},
        {"earlier run's file", true, earlier, "", {}},
        {"empty file", true, "", CsvHeader(), {}},
        {"cut inside a value", true, cut, "\r\n", {cutLine}},
        {"cut between CR and LF", true, earlier + "09:00:11,\r", "\n", {cutLine}},
        {"cut after the header's last name", true, CsvHeader().substr(0, 20), "\r\n", {cutLine}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryLogFolder folder;
        testing::ReportedLines reported;
        if (c.exists) {
            folder.files[File09] = c.before;
        }
        HourLog log(folder, reported);
        log.Open({2024, 3, 7, 9, 30, 0});
        EXPECT_EQ(reported.Lines(), c.lines);
        const std::string row = CsvRow({2024, 3, 7, 9, 30, 0}, NoReadings(), '.');
        log.AppendRow(row);
        const std::string row2 = CsvRow({2024, 3, 7, 9, 30, 10}, NoReadings(), '.');
        log.AppendRow(row2);
        // The bytes there stay as they were; only whole lines follow them.
        EXPECT_EQ(folder.files[File09], c.before + c.added + row + row2);
        EXPECT_EQ(log.StatusText(), "Logging to:\r\nC:\\Logs\\" + File09);
        EXPECT_EQ(reported.Lines(), c.lines);
    }
}

TEST_F(HourLogDecisions, AFailedOpeningIsReportedAndShownInTheStatus) {
    std::vector<std::string> status;
    log_.SubscribeStatus([&](const std::string& text) { status.push_back(text); });
    folder_.openFailure = "Cannot open file " + File09 + ", error 32: in use";
    log_.Open({2024, 3, 7, 9, 0, 4});
    EXPECT_FALSE(log_.IsOpen());
    EXPECT_EQ(reported_.Lines(), std::vector<std::string>{OpenLine09});
    EXPECT_EQ(status, (std::vector<std::string>{"", "Unable to create/open log file \"" + File09 +
                                                        "\": EFOpenError=Cannot open file " +
                                                        File09 + ", error 32: in use"}));
    // The start-up opening stands for the first poll's, which follows at once;
    // from the next poll on the file is tried again, in the same hour too.
    folder_.openFailure.reset();
    Poll({2024, 3, 7, 9, 0, 4});
    EXPECT_FALSE(folder_.Exists(File09));
    const std::string row09 = Poll({2024, 3, 7, 9, 0, 14});
    EXPECT_EQ(folder_.files[File09], CsvHeader() + row09);
    EXPECT_EQ(status.back(), "Logging to:\r\nC:\\Logs\\" + File09);
    const std::string row = Poll({2024, 3, 7, 10, 0, 4});
    EXPECT_EQ(folder_.files[File10], CsvHeader() + row);
    EXPECT_EQ(status.back(), "Logging to:\r\nC:\\Logs\\" + File10);
    EXPECT_EQ(reported_.Lines(),
              (std::vector<std::string>{
                  OpenLine09, "Log file \"" + File09 + "\" opened after 1 poll without a file."}));
}

TEST_F(HourLogDecisions, AFileThatCannotBeOpenedIsTriedEveryPollAndReportedTwice) {
    const std::string held = "Cannot open file " + File10 + ", error 32: in use";
    const struct {
        const char* what;
        bool atStartUp;
        std::size_t statusTexts;  // the empty one, "Logging to" the earlier hour's, the failure
    } cases[] = {{"at start-up", true, 2}, {"after a change of hour", false, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryLogFolder folder;
        testing::ReportedLines reported;
        HourLog log(folder, reported);
        std::vector<std::string> status;
        log.SubscribeStatus([&](const std::string& text) { status.push_back(text); });
        int poll = 0;
        const auto pollAt = [&](int minute) {
            const LocalTime now{2024, 3, 7, 10, minute, poll++ % 60};
            log.RollOver(now);
            log.AppendRow(CsvRow(now, NoReadings(), '.'));
        };
        if (c.atStartUp) {
            folder.openFailure = held;
            log.Open({2024, 3, 7, 10, 0, 0});
        } else {
            log.Open({2024, 3, 7, 9, 59, 50});
            folder.openFailure = held;
        }
        for (int k = 0; k < 100; ++k) {
            pollAt(k / 60);
        }
        EXPECT_FALSE(folder.Exists(File10));
        EXPECT_EQ(reported.Lines(),
                  std::vector<std::string>{"Unable to create/open log file \"" + File10 + "\"."});
        EXPECT_EQ(status.back(),
                  "Unable to create/open log file \"" + File10 + "\": EFOpenError=" + held);
        // Told once, not once a poll.
        EXPECT_EQ(status.size(), c.statusTexts);

        folder.openFailure.reset();
        pollAt(2);
        EXPECT_TRUE(log.IsOpen());
        EXPECT_EQ(reported.Lines(),
                  (std::vector<std::string>{
                      "Unable to create/open log file \"" + File10 + "\".",
                      "Log file \"" + File10 + "\" opened after 100 polls without a file."}));
        EXPECT_EQ(status.back(), "Logging to:\r\nC:\\Logs\\" + File10);
        EXPECT_EQ(std::count(folder.files[File10].begin(), folder.files[File10].end(), '\n'), 2);
    }
}

TEST_F(HourLogDecisions, ANewFileWhoseHeaderFallsShortIsRemoved) {
    folder_.writeFault = MemoryLogFolder::WriteFault::Half;
    log_.Open({2024, 3, 7, 9, 0, 4});
    EXPECT_FALSE(log_.IsOpen());
    EXPECT_FALSE(folder_.Exists(File09));
    EXPECT_EQ(log_.StatusText(), "Unable to create/open log file \"" + File09 +
                                     "\": EWriteError=Cannot write the header to file " + File09);
    EXPECT_EQ(reported_.Lines(), std::vector<std::string>{OpenLine09});
}

TEST_F(HourLogDecisions, AnotherProgramsEmptyFileWhoseHeaderFallsShortIsLeftEmpty) {
    folder_.files[File09] = "";
    folder_.writeFault = MemoryLogFolder::WriteFault::Half;
    log_.Open({2024, 3, 7, 9, 0, 4});
    EXPECT_FALSE(log_.IsOpen());
    EXPECT_EQ(folder_.files[File09], "");
    EXPECT_EQ(reported_.Lines(), std::vector<std::string>{OpenLine09});
}

TEST_F(HourLogDecisions, AnExistingFileWhoseEndCannotBeFoundIsNotUsed) {
    const struct {
        const char* what;
        bool refuseSeek;
        bool refuseRead;
        std::string status;
    } cases[] = {
        {"its end cannot be reached", true, false,
         "EWriteError=Cannot move to the end of file " + File09},
        {"its last byte cannot be read", false, true,
         "EReadError=Cannot read the end of file " + File09},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryLogFolder folder;
        testing::ReportedLines reported;
        HourLog log(folder, reported);
        folder.files[File09] = CsvHeader();
        folder.refuseSeek = c.refuseSeek;
        folder.refuseRead = c.refuseRead;
        log.Open({2024, 3, 7, 9, 0, 4});
        EXPECT_FALSE(log.IsOpen());
        EXPECT_EQ(folder.files[File09], CsvHeader());  // another program's file is kept
        EXPECT_EQ(log.StatusText(),
                  "Unable to create/open log file \"" + File09 + "\": " + c.status);
        EXPECT_EQ(reported.Lines(), std::vector<std::string>{OpenLine09});
    }
}

TEST_F(HourLogDecisions, ARowThatFallsShortIsCutBackAndTheNextOneIsWhole) {
    for (auto fault : {MemoryLogFolder::WriteFault::Half, MemoryLogFolder::WriteFault::Refuse}) {
        MemoryLogFolder folder;
        testing::ReportedLines reported;
        HourLog log(folder, reported);
        log.Open({2024, 3, 7, 9, 0, 4});
        const std::string before = folder.files[File09];
        folder.writeFault = fault;
        log.AppendRow(CsvRow({2024, 3, 7, 9, 0, 4}, NoReadings(), '.'));
        EXPECT_EQ(folder.files[File09], before);
        EXPECT_EQ(reported.Lines(), std::vector<std::string>{
                                        "Unable to write a row to log file \"" + File09 + "\"."});
        folder.writeFault = MemoryLogFolder::WriteFault::None;
        const std::string row = CsvRow({2024, 3, 7, 9, 0, 14}, NoReadings(), '.');
        log.AppendRow(row);
        EXPECT_EQ(folder.files[File09], before + row);
        EXPECT_EQ(reported.Lines().back(),
                  "Write errors ended after 1 poll; rows reach log file \"" + File09 + "\" again.");
    }
}

TEST_F(HourLogDecisions, WhatCannotBeCutBackIsSaidAndEndedBeforeTheNextRow) {
    const std::string lost = CsvRow({2024, 3, 7, 9, 0, 14}, NoReadings(), '.');
    const struct {
        const char* what;
        MemoryLogFolder::WriteFault fault;
        std::string line;
        std::string remains;
    } cases[] = {
        {"half a row", MemoryLogFolder::WriteFault::Half,
         "Unable to write a row to log file \"" + File09 +
             "\"; part of it remains at the end of the file.",
         lost.substr(0, lost.size() / 2) + "\r\n"},
        {"nothing written", MemoryLogFolder::WriteFault::Refuse,
         "Unable to write a row to log file \"" + File09 + "\".", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryLogFolder folder;
        testing::ReportedLines reported;
        HourLog log(folder, reported);
        log.Open({2024, 3, 7, 9, 0, 4});
        const std::string before = folder.files[File09];
        folder.refuseTruncate = true;
        folder.writeFault = c.fault;
        log.AppendRow(lost);
        EXPECT_EQ(reported.Lines(), std::vector<std::string>{c.line});
        folder.writeFault = MemoryLogFolder::WriteFault::None;
        const std::string row = CsvRow({2024, 3, 7, 9, 0, 24}, NoReadings(), '.');
        log.AppendRow(row);
        EXPECT_EQ(folder.files[File09], before + c.remains + row);
    }
}

TEST_F(HourLogDecisions, WriteFailuresAreToldWhenTheyStartAndEndAndShownMeanwhile) {
    std::vector<std::string> status;
    log_.SubscribeStatus([&](const std::string& text) { status.push_back(text); });
    log_.Open({2024, 3, 7, 9, 0, 4});
    const std::string before = folder_.files[File09];
    const std::string loggingTo = "Logging to:\r\nC:\\Logs\\" + File09;
    folder_.writeFault = MemoryLogFolder::WriteFault::Refuse;
    for (int poll = 0; poll < 100; ++poll) {
        Poll({2024, 3, 7, 9, poll / 60, poll % 60});
    }
    EXPECT_EQ(folder_.files[File09], before);
    EXPECT_EQ(reported_.Lines(),
              std::vector<std::string>{"Unable to write a row to log file \"" + File09 + "\"."});
    EXPECT_EQ(status, (std::vector<std::string>{"", loggingTo,
                                                "Unable to write to log file \"" + File09 +
                                                    "\": EWriteError=Cannot write to file " +
                                                    File09 + ", error 112: disk full"}));

    folder_.writeFault = MemoryLogFolder::WriteFault::None;
    const std::string row = Poll({2024, 3, 7, 9, 2, 0});
    EXPECT_EQ(folder_.files[File09], before + row);
    EXPECT_EQ(reported_.Lines().back(),
              "Write errors ended after 100 polls; rows reach log file \"" + File09 + "\" again.");
    EXPECT_EQ(reported_.Lines().size(), 2u);
    EXPECT_EQ(status.back(), loggingTo);
}

TEST_F(HourLogDecisions, EveryRowIsFlushedAndAFailedFlushIsTold) {
    log_.Open({2024, 3, 7, 9, 0, 4});
    const std::string row1 = Poll({2024, 3, 7, 9, 0, 4});
    const std::string row2 = Poll({2024, 3, 7, 9, 0, 14});
    EXPECT_EQ(folder_.flushes, 2);
    EXPECT_TRUE(reported_.Lines().empty());

    folder_.refuseFlush = true;
    const std::string row3 = Poll({2024, 3, 7, 9, 0, 24});
    const std::string row4 = Poll({2024, 3, 7, 9, 0, 34});
    // The rows are in the file; whether they reached the disk is not certain.
    EXPECT_EQ(folder_.files[File09], CsvHeader() + row1 + row2 + row3 + row4);
    EXPECT_EQ(reported_.Lines(),
              std::vector<std::string>{"Unable to flush log file \"" + File09 +
                                       "\" to the disk; its last row may be lost in a power cut."});
    EXPECT_EQ(log_.StatusText(), "Unable to write to log file \"" + File09 +
                                     "\": EWriteError=Cannot flush file " + File09 +
                                     " to the disk, error 1117: device error");
    folder_.refuseFlush = false;
    Poll({2024, 3, 7, 9, 0, 44});
    EXPECT_EQ(reported_.Lines().back(),
              "Write errors ended after 2 polls; rows reach log file \"" + File09 + "\" again.");
    EXPECT_EQ(folder_.flushes, 5);
}

TEST_F(HourLogDecisions, RowsFollowWhatAnotherProgramAppended) {
    log_.Open({2024, 3, 7, 9, 0, 4});
    const std::string row1 = Poll({2024, 3, 7, 9, 0, 4});
    folder_.files[File09] += "other\r\n";
    const std::string row2 = Poll({2024, 3, 7, 9, 0, 14});
    EXPECT_EQ(folder_.files[File09], CsvHeader() + row1 + "other\r\n" + row2);
}

}  // namespace
}  // namespace tarnix
