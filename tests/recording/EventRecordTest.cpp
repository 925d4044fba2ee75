// The event record over files in memory: the monthly file, the header, a cut
// last line, quoting, and lines kept while the file cannot be written.
#include "recording/EventRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording/CsvText.h"
#include "support/MemoryLogFolder.h"
#include "support/ReportedLines.h"

namespace tarnix {
namespace {

using testing::MemoryLogFolder;

const std::string March = "Tarnix events 2024.03.csv";
const std::string Header = "\"Time\",\"Event\"\r\n";

TEST(EventRecord, WritesEachLineWithItsTimeIntoTheMonthsFile) {
    const struct {
        const char* what;
        bool exists;
        std::string before;
        std::string added;  // between what was there and the line
    } cases[] = {
        {"a new file", false, "", Header},
        {"an empty file", true, "", Header},
        {"an earlier run's file", true, Header + "2024-03-01 10:00:00,Reinitialized.\r\n", ""},
        {"a line cut by a power cut", true, Header + "2024-03-01 10:00:00,Reini", "\r\n"},
        {"cut between CR and LF", true, Header + "2024-03-01 10:00:00,Reinitialized.\r", "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryLogFolder folder;
        testing::ReportedLines reported;
        if (c.exists) {
            folder.files[March] = c.before;
        }
        EventRecord record(folder, reported);
        record.Write({2024, 3, 7, 9, 15, 2}, "Reinitialized.");
        record.Write({2024, 3, 7, 9, 15, 12}, "Log file \"Tarnix TC 2024.03.07 09.csv\", cut");
        EXPECT_EQ(folder.files[March],
                  c.before + c.added + "2024-03-07 09:15:02,Reinitialized.\r\n" +
                      "2024-03-07 09:15:12,\"Log file \"\"Tarnix TC 2024.03.07 09.csv\"\", "
                      "cut\"\r\n");
        EXPECT_EQ(folder.flushes, 2);
        EXPECT_TRUE(reported.Lines().empty());
    }
}

TEST(EventRecord, ANewMonthStartsItsOwnFile) {
    MemoryLogFolder folder;
    testing::ReportedLines reported;
    EventRecord record(folder, reported);
    record.Write({2024, 2, 29, 23, 59, 59}, "a");
    record.Write({2024, 3, 1, 0, 0, 0}, "b");
    EXPECT_EQ(folder.files["Tarnix events 2024.02.csv"], Header + "2024-02-29 23:59:59,a\r\n");
    EXPECT_EQ(folder.files[March], Header + "2024-03-01 00:00:00,b\r\n");
}

// A file held by another program, or a write that falls short: the lines are
// kept and go in, in order, once the file takes them; the failure is said when
// it starts and when it ends, and nothing of a failed line stays in the file.
TEST(EventRecord, KeepsItsLinesWhileTheFileCannotBeWritten) {
    const std::string unable =
        "Unable to write the event record \"" + March + "\"; its lines are kept until it can be.";
    const std::string again = "The event record \"" + March + "\" is written again.";
    for (const char* fault : {"held", "half written", "refused"}) {
        SCOPED_TRACE(fault);
        MemoryLogFolder folder;
        testing::ReportedLines reported;
        EventRecord record(folder, reported);
        record.Write({2024, 3, 7, 9, 0, 0}, "first");
        const std::string before = folder.files[March];
        if (std::string(fault) == "held") {
            folder.held.insert(March);
        } else {
            folder.writeFault = std::string(fault) == "refused"
                                    ? MemoryLogFolder::WriteFault::Refuse
                                    : MemoryLogFolder::WriteFault::Half;
        }
        record.Write({2024, 3, 7, 9, 0, 1}, "second");
        record.Write({2024, 3, 7, 9, 0, 2}, "third");
        EXPECT_EQ(folder.files[March], before);
        EXPECT_EQ(reported.Lines(), std::vector<std::string>{unable});

        folder.held.clear();
        folder.writeFault = MemoryLogFolder::WriteFault::None;
        record.Write({2024, 3, 7, 9, 0, 3}, "fourth");
        EXPECT_EQ(folder.files[March], before + "2024-03-07 09:00:01,second\r\n" +
                                           "2024-03-07 09:00:02,third\r\n" +
                                           "2024-03-07 09:00:03,fourth\r\n");
        EXPECT_EQ(reported.Lines(), (std::vector<std::string>{unable, again}));
    }
}

TEST(EventRecord, SaysHowManyLinesWereLostWhileItWasHeldTooLong) {
    MemoryLogFolder folder;
    testing::ReportedLines reported;
    EventRecord record(folder, reported);
    folder.held.insert(March);
    const std::size_t lines = EventRecord::MaxKeptLines + 5;
    for (std::size_t k = 0; k < lines; ++k) {
        record.Write({2024, 3, 7, 9, 0, 0}, "line " + std::to_string(k));
    }
    folder.held.clear();
    record.Write({2024, 3, 7, 9, 30, 0}, "last");
    const std::string& file = folder.files[March];
    EXPECT_EQ(file.rfind(Header + "2024-03-07 09:00:00,(6 lines of the event log were lost", 0),
              0u);
    EXPECT_NE(file.find(",line 6\r\n"), std::string::npos);
    EXPECT_EQ(file.find(",line 5\r\n"), std::string::npos);
    EXPECT_EQ(file.substr(file.size() - 26), "2024-03-07 09:30:00,last\r\n");
}

}  // namespace
}  // namespace tarnix
