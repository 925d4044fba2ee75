// The hourly log's decisions over files in memory: which file, whether it gets
// a header, what a short write leaves and what is reported. Runs natively and
// under the sanitizers; HourLogTest repeats the story with real files.
#include <gtest/gtest.h>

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

TEST_F(HourLogDecisions, OnlyANewFileGetsAHeader) {
    const struct {
        const char* what;
        bool exists;
        std::string before;
        std::string header;
    } cases[] = {
        {"missing file", false, "", CsvHeader()},
        {"earlier run's file", true, CsvHeader() + "09:00:01,\r\n", ""},
        {"empty file", true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryLogFolder folder;
        if (c.exists) {
            folder.files[File09] = c.before;
        }
        HourLog log(folder, reported_);
        log.Open({2024, 3, 7, 9, 30, 0});
        const std::string row = CsvRow({2024, 3, 7, 9, 30, 0}, NoReadings(), '.');
        log.AppendRow(row);
        EXPECT_EQ(folder.files[File09], c.before + c.header + row);
        EXPECT_EQ(log.StatusText(), "Logging to:\r\nC:\\Logs\\" + File09);
    }
    EXPECT_TRUE(reported_.Lines().empty());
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
    // The same hour is not tried again; the next one is.
    folder_.openFailure.reset();
    Poll({2024, 3, 7, 9, 0, 14});
    EXPECT_FALSE(folder_.Exists(File09));
    const std::string row = Poll({2024, 3, 7, 10, 0, 4});
    EXPECT_EQ(folder_.files[File10], CsvHeader() + row);
    EXPECT_EQ(status.back(), "Logging to:\r\nC:\\Logs\\" + File10);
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

TEST_F(HourLogDecisions, AnExistingFileWhoseEndCannotBeFoundIsNotUsed) {
    folder_.files[File09] = CsvHeader();
    folder_.refuseSeek = true;
    log_.Open({2024, 3, 7, 9, 0, 4});
    EXPECT_FALSE(log_.IsOpen());
    EXPECT_EQ(folder_.files[File09], CsvHeader());  // another program's file is kept
    EXPECT_EQ(log_.StatusText(), "Unable to create/open log file \"" + File09 +
                                     "\": EWriteError=Cannot move to the end of file " + File09);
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
    }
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
