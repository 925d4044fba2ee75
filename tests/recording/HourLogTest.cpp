// The hourly log's decisions, one case table run over files in memory
// (natively, under the sanitizers and under Wine) and over real files under
// Wine: which file a poll's row goes to, whether it gets a header, how a cut
// last line is ended, what a short write leaves, when a file is tried again,
// and what is reported and shown.
#include "recording/HourLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "recording/CsvText.h"
#include "recording/HourLogFiles.h"
#include "support/PollRecords.h"
#include "support/ReportedLines.h"
#ifdef TARNIX_HOUR_LOG_ON_DISK
#include "recording/Win32HourLogFiles.h"
#endif

namespace tarnix {
namespace {

using testing::HourLogFiles;
using WriteFault = HourLogFiles::WriteFault;

// The expected names are spelled out instead of being made with LogFileName, so a change in the
// format shows up here. They hold the date and a two-digit hour, no minutes: 09:00:04 and 09:59:55
// on 7 March 2024 both belong to File09.
const std::string File09 = "Tarnix TC 2024.03.07 09.csv";
const std::string File10 = "Tarnix TC 2024.03.07 10.csv";
// The reported line gives the bare file name and no cause; the cause goes to the status text, see
// OpenFailure. These strings are built from File09 and File10 at start-up, in order of definition,
// so they must stay below them.
const std::string OpenLine09 = "Unable to create/open log file \"" + File09 + "\".";
const std::string OpenLine10 = "Unable to create/open log file \"" + File10 + "\".";

// One way of keeping the files. It carries a factory, not an object, so that a test can ask for
// new files as often as it likes. The name ends up in the test's name through NameOf, so it must
// be unique and made of letters, digits or underscores.
struct FilesKind {
    const char* name;
    std::function<std::unique_ptr<HourLogFiles>()> make;
};

// A poll's data line whose channel 0 reads channel0.
std::string Row(const LocalTime& now, double channel0) {
    // The other channels stay without a reading and give empty fields, so a test can tell its rows
    // apart by channel 0 and the time alone.
    Readings readings = NoReadings();
    readings[0] = channel0;
    // With a decimal point no value needs quotes; the decimal comma has its own test further down.
    return CsvRow(now, readings, '.');
}

// Every case makes its files afresh, as many times as it needs.
class HourLogCases : public ::testing::TestWithParam<FilesKind> {
protected:
    // Only files_ is set here; log_ follows from its own initializer, which already needs files_.
    HourLogCases() : files_(GetParam().make()) {}

    // For tests that loop over a table: a file left by one case would otherwise be found by the
    // next, which mostly uses the same name. Such tests make their own log too and leave log_
    // unopened.
    std::unique_ptr<HourLogFiles> MakeFiles() const { return GetParam().make(); }

    // A poll as the program runs it: the file for now, then its row.
    static std::string Poll(HourLog& log, const LocalTime& now, double channel0 = NoReading) {
        // The order matters: RollOver picks the file by now, and AppendRow writes to whichever
        // file is open. The other way round, a row of 10:00:05 would land in the file of hour 09.
        log.RollOver(now);
        const std::string row = Row(now, channel0);
        log.AppendRow(RecordWithRow(row));
        // Returned even when the log could not write it, so the caller decides whether the bytes
        // are expected in the file.
        return row;
    }

    // The status shows the full path, unlike the reported lines. The files are a parameter because
    // a table case has its own, whose path may differ from that of files_.
    std::string LoggingTo(const HourLogFiles& files, const std::string& name) const {
        return "Logging to:\r\n" + files.Shown(name);
    }

    // The status text for a held file: the reported line's wording without its full stop, then the
    // exception's class and the system's message.
    std::string OpenFailure(const HourLogFiles& files, const std::string& name) const {
        return "Unable to create/open log file \"" + name +
               "\": EFOpenError=" + files.HeldFailure(name);
    }

    // Must be declared before log_, as must reported_: members are built in order of declaration
    // and log_ is made from both. They are destroyed in reverse, so the log goes while its folder
    // still exists.
    std::unique_ptr<HourLogFiles> files_;
    testing::ReportedLines reported_;
    HourLog log_{files_->Folder(), reported_};
};

// Follows one log from before its opening to its second row, checking the status texts, the
// reported lines and the file's bytes on the way.
TEST_P(HourLogCases, ANewFileGetsTheHeaderThenOneRowPerPoll) {
    std::vector<std::string> status;
    // A new subscriber is called at once with the present text, which is empty until Open; hence
    // the one entry checked next, and the first "" in the status lists of later tests.
    const Subscription subscription =
        log_.SubscribeStatus([&](const std::string& text) { status.push_back(text); });
    EXPECT_EQ(status, std::vector<std::string>{""});

    // Open writes the header itself, without waiting for a row, so the file already equals
    // CsvHeader() before the first poll.
    log_.Open({2024, 3, 7, 9, 0, 4});
    EXPECT_TRUE(log_.IsOpen());
    EXPECT_EQ(log_.CurrentFileName(), File09);
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[1], LoggingTo(*files_, File09));
    EXPECT_EQ(log_.StatusText(), status[1]);
    EXPECT_EQ(files_->Read(File09), CsvHeader());

    // The same hour as Open, so RollOver keeps the file: no second header and no further status
    // text, which the last check confirms by the count of 2.
    const std::string row1 = Poll(log_, {2024, 3, 7, 9, 0, 4}, 71.327);
    // A poll without readings still gets its row: the time, one comma before each of the 120
    // channels' empty fields, and CR LF.
    log_.AppendRow(MakePollRecord({2024, 3, 7, 9, 0, 14}, NoReadings(), '.'));
    EXPECT_EQ(files_->Read(File09),
              CsvHeader() + row1 + "09:00:14" + std::string(120, ',') + "\r\n");
    EXPECT_TRUE(reported_.Lines().empty());
    EXPECT_EQ(status.size(), 2u);
}

// What Open does with a file depends on how it ends: no bytes means a header is due, a final LF
// means nothing is added, and anything else is a cut line to be ended and reported.
TEST_P(HourLogCases, AnEmptyFileGetsAHeaderAndACutLastLineIsEnded) {
    const std::string earlier = CsvHeader() + Row({2024, 3, 7, 9, 0, 1}, 70.0);
    // Ends inside a value, with no CR LF. The log must not complete or remove such a row, only
    // keep the next one from being joined to it.
    const std::string cut = CsvHeader() + "09:00:01,1100.537,,133.0";
    const std::string cutLine =
        "Log file \"" + File09 + "\" ended in a cut line; new rows start on a line of their own.";
    // For the file cut between CR and LF, added is just "\n": the CR is already there, and a full
    // "\r\n" would leave a stray CR in the line's ending.
    const struct {
        const char* what;
        bool exists;
        std::string before;
        std::string added;  // between the bytes before and the row
        std::vector<std::string> lines;
    } cases[] = {
        {"missing file", false, "", CsvHeader(), {}},
        {"earlier run's file", true, earlier, "", {}},
        // Made by another program, or left by a start that failed: no header yet.
        {"empty file", true, "", CsvHeader(), {}},
        // The last row of a run cut off by a power cut stays as it is.
        {"cut inside a value", true, cut, "\r\n", {cutLine}},
        {"cut after a value's comma", true, earlier + "09:00:11,1100.537,", "\r\n", {cutLine}},
        {"cut between CR and LF", true, earlier + "09:00:11,\r", "\n", {cutLine}},
        {"cut after the header's last name", true, CsvHeader().substr(0, 20), "\r\n", {cutLine}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<HourLogFiles> files = MakeFiles();
        testing::ReportedLines reported;
        if (c.exists) {
            files->Write(File09, c.before);
        }
        // Made after the file is written, so that Open meets the bytes as an earlier run or
        // another program left them.
        HourLog log(files->Folder(), reported);
        log.Open({2024, 3, 7, 9, 30, 0});
        // A cut line is reported by Open itself; the same check after the polls shows that the
        // rows do not report it again.
        EXPECT_EQ(reported.Lines(), c.lines);
        const std::string row = Poll(log, {2024, 3, 7, 9, 30, 0}, 71.5);
        // A second row proves that the header or line ending is added once, not before each row.
        const std::string row2 = Poll(log, {2024, 3, 7, 9, 30, 10});
        // The bytes there stay as they were; only whole lines follow them.
        EXPECT_EQ(files->Read(File09), c.before + c.added + row + row2);
        EXPECT_EQ(log.StatusText(), LoggingTo(*files, File09));
        EXPECT_EQ(reported.Lines(), c.lines);
    }
}

// The log may not rely on a remembered position: other programs can make the file longer or
// shorter between two polls, while it is open.
TEST_P(HourLogCases, RowsGoToTheEndOfTheFileAsItIsNow) {
    log_.Open({2024, 3, 7, 9, 0, 4});
    const std::string row1 = Poll(log_, {2024, 3, 7, 9, 0, 4}, 1.0);
    // Another program appends a line of its own: it stays, and the next row follows it.
    const std::string other = "09:00:05" + std::string(120, ',') + "\r\n";
    // With a position kept from row1, row2 would overwrite this line instead of following it.
    files_->Append(File09, other);
    const std::string row2 = Poll(log_, {2024, 3, 7, 9, 0, 14}, 2.0);
    EXPECT_EQ(files_->Read(File09), CsvHeader() + row1 + other + row2);
    // Cut short by another program: the next row follows what is left, with no gap.
    files_->Truncate(File09, CsvHeader().size());
    const std::string row3 = Poll(log_, {2024, 3, 7, 9, 0, 24}, 3.0);
    EXPECT_EQ(files_->Read(File09), CsvHeader() + row3);
    EXPECT_TRUE(reported_.Lines().empty());
}

// The file changes when the date or the hour differs, not the hour alone: 09:10 on 7 March and
// 09:10 on 8 March need two files, though the hour is 9 both times.
TEST_P(HourLogCases, EachDateAndHourHasItsOwnFile) {
    const struct {
        const char* what;
        LocalTime first;
        LocalTime second;
        // Written out in full where the file changes, so the expected name does not depend on
        // LogFileName.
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
        const std::unique_ptr<HourLogFiles> files = MakeFiles();
        testing::ReportedLines reported;
        HourLog log(files->Folder(), reported);
        log.Open(c.first);
        const std::string firstFile = LogFileName(c.first);
        const std::string row1 = Poll(log, c.first, 1.0);
        // The poll's own RollOver has to notice the change; nothing calls Open a second time.
        const std::string row2 = Poll(log, c.second, 2.0);
        if (c.secondFile == nullptr) {
            // One header and both rows in order. In the case of the clock set back, 01:00:10
            // stands below 01:59:50: rows are in order of arrival, not of time.
            EXPECT_EQ(files->Read(firstFile), CsvHeader() + row1 + row2);
            EXPECT_EQ(log.CurrentFileName(), firstFile);
        } else {
            // The first file must not get the second row, and the second must have a header of its
            // own.
            EXPECT_EQ(files->Read(firstFile), CsvHeader() + row1);
            EXPECT_EQ(files->Read(c.secondFile), CsvHeader() + row2);
            EXPECT_EQ(log.CurrentFileName(), c.secondFile);
            EXPECT_EQ(log.StatusText(), LoggingTo(*files, c.secondFile));
        }
        EXPECT_TRUE(reported.Lines().empty());
    }
}

// The end of summer time: hour 02 is left for hour 01 again. A change is any different hour, not
// just a later one, and the file of hour 01 is reopened. As it has rows already, row3 follows row1
// without a second header.
TEST_P(HourLogCases, AClockSetBackAnHourAppendsToThatHoursFile) {
    log_.Open({2024, 10, 27, 1, 59, 55});
    const std::string row1 = Poll(log_, {2024, 10, 27, 1, 59, 55}, 1.0);
    const std::string row2 = Poll(log_, {2024, 10, 27, 2, 0, 5}, 2.0);
    const std::string row3 = Poll(log_, {2024, 10, 27, 1, 0, 3}, 3.0);
    EXPECT_EQ(files_->Read("Tarnix TC 2024.10.27 01.csv"), CsvHeader() + row1 + row3);
    EXPECT_EQ(files_->Read("Tarnix TC 2024.10.27 02.csv"), CsvHeader() + row2);
}

// The start-up opening stands for the first poll's, which follows at once and
// goes without a file; every later one tries again until the file is free, in
// the same hour too.
TEST_P(HourLogCases, AFailedStartUpIsReportedOnceAndRetriedFromTheNextPoll) {
    const struct {
        const char* what;
        // The count in the reported line is this plus one, as the first poll also goes without a
        // file: 0 gives "1 poll" and 2 gives "3 polls".
        int pollsHeld;  // after the first, which does not try again
        std::string opened;
    } cases[] = {
        {"freed before the first poll", 0,
         "Log file \"" + File09 + "\" opened after 1 poll without a file."},
        {"held for two polls", 2,
         "Log file \"" + File09 + "\" opened after 3 polls without a file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<HourLogFiles> files = MakeFiles();
        testing::ReportedLines reported;
        HourLog log(files->Folder(), reported);
        std::vector<std::string> status;
        const Subscription subscription =
            log.SubscribeStatus([&](const std::string& text) { status.push_back(text); });
        // Hold also makes the missing file, empty, so the log later finds an existing file without
        // a header.
        files->Hold(File09);
        log.Open({2024, 3, 7, 9, 59, 40});
        EXPECT_FALSE(log.IsOpen());
        EXPECT_EQ(log.CurrentFileName(), File09);
        EXPECT_EQ(reported.Lines(), std::vector<std::string>{OpenLine09});
        EXPECT_EQ(status, (std::vector<std::string>{"", OpenFailure(*files, File09)}));

        // The file is free now, yet the next poll still gets no file, because the failed Open
        // counts as its attempt.
        if (c.pollsHeld == 0) {
            files->Release();
        }
        Poll(log, {2024, 3, 7, 9, 59, 40}, 1.0);
        for (int k = 0; k < c.pollsHeld; ++k) {
            // These polls do try again and fail; the count of reported lines after the loop shows
            // that they do so silently.
            Poll(log, {2024, 3, 7, 9, 59, 45 + k}, 1.5);
        }
        EXPECT_EQ(reported.Lines().size(), 1u);
        files->Release();
        // Empty, not "<missing>": none of the rows polled so far reached the file, and they are
        // not written later either.
        EXPECT_EQ(files->Read(File09), "");
        // The first poll to try with the file free. It opens it, writes the header due to an empty
        // file, then its own row, and reports the number of polls missed.
        const std::string row09 = Poll(log, {2024, 3, 7, 9, 59, 55}, 1.7);
        EXPECT_EQ(files->Read(File09), CsvHeader() + row09);
        EXPECT_EQ(status.back(), LoggingTo(*files, File09));

        // An ordinary change of hour after the recovery. It adds no reported line, so the list
        // below still ends with the one for File09.
        const std::string row = Poll(log, {2024, 3, 7, 10, 0, 5}, 2.0);
        EXPECT_EQ(files->Read(File10), CsvHeader() + row);
        EXPECT_EQ(status.back(), LoggingTo(*files, File10));
        EXPECT_EQ(reported.Lines(), (std::vector<std::string>{OpenLine09, c.opened}));
    }
}

// Reported twice means once when the failures start and once when they end, however many polls lie
// between.
TEST_P(HourLogCases, AFileThatCannotBeOpenedIsTriedEveryPollAndReportedTwice) {
    const std::string before10 = CsvHeader() + Row({2024, 3, 7, 10, 0, 0}, 9.0);
    const struct {
        const char* what;
        bool atStartUp;
        std::string before;       // what the held file holds
        // At start-up these are "" and the failure, so 2; after a change of hour "Logging to"
        // comes between them, so 3.
        std::size_t statusTexts;  // the empty one, "Logging to" the earlier hour's, the failure
    } cases[] = {{"at start-up", true, "", 2},
                 {"after a change of hour", false, "", 3},
                 {"after a change of hour, into a file with rows", false, before10, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<HourLogFiles> files = MakeFiles();
        testing::ReportedLines reported;
        HourLog log(files->Folder(), reported);
        std::vector<std::string> status;
        const Subscription subscription =
            log.SubscribeStatus([&](const std::string& text) { status.push_back(text); });
        int poll = 0;
        // The seconds come from a running count, so the 100 polls of the loop run from 10:00:00 to
        // 10:01:39 and the last one is at 10:02:40, all within the hour of File10.
        const auto pollAt = [&](int minute) {
            return Poll(log, {2024, 3, 7, 10, minute, poll++ % 60}, 2.0);
        };
        files->Write(File10, c.before);
        std::string row09;
        if (c.atStartUp) {
            files->Hold(File10);
            log.Open({2024, 3, 7, 10, 0, 0});
        } else {
            log.Open({2024, 3, 7, 9, 59, 50});
            row09 = Poll(log, {2024, 3, 7, 9, 59, 50}, 1.0);
            // Held only after the log has worked in hour 09, so that it is RollOver, not Open,
            // that meets the held file.
            files->Hold(File10);
        }
        for (int k = 0; k < 100; ++k) {
            pollAt(k / 60);
            if (!c.atStartUp && k < 3) {
                // The earlier hour's name stays until the new file opens.
                EXPECT_EQ(log.CurrentFileName(), File09);
            }
            // False after a change of hour too: the earlier file is closed even though its name is
            // still given, so rows of hour 10 cannot slip into it.
            EXPECT_FALSE(log.IsOpen());
        }
        EXPECT_EQ(files->Read(File10), c.before);
        if (!c.atStartUp) {
            EXPECT_EQ(files->Read(File09), CsvHeader() + row09);
        }
        EXPECT_EQ(reported.Lines(), std::vector<std::string>{OpenLine10});
        EXPECT_EQ(status.back(), OpenFailure(*files, File10));
        // Told once, not once a poll.
        EXPECT_EQ(status.size(), c.statusTexts);

        // All 100 polls count as missed in each case: at start-up the first did not try, after a
        // change of hour it tried and failed, and both went without a file.
        files->Release();
        const std::string row = pollAt(2);
        EXPECT_TRUE(log.IsOpen());
        EXPECT_EQ(
            reported.Lines(),
            (std::vector<std::string>{
                OpenLine10, "Log file \"" + File10 + "\" opened after 100 polls without a file."}));
        EXPECT_EQ(status.back(), LoggingTo(*files, File10));
        // An empty file gets its header now; the one with rows goes on after them.
        EXPECT_EQ(files->Read(File10), (c.before.empty() ? CsvHeader() : c.before) + row);
    }
}

// A piece of a header must not stay behind: the next opening would find a file that is not empty,
// take the piece for a cut line, and never write a whole header.
TEST_P(HourLogCases, ANewFileWhoseHeaderFallsShortIsRemoved) {
    // Set before Open, because it is Open that writes the header.
    files_->SetWriteFault(WriteFault::Half);
    log_.Open({2024, 3, 7, 9, 0, 4});
    EXPECT_FALSE(log_.IsOpen());
    EXPECT_EQ(files_->Read(File09), "<missing>");
    EXPECT_EQ(log_.StatusText(), "Unable to create/open log file \"" + File09 +
                                     "\": EWriteError=Cannot write the header to file " + File09);
    EXPECT_EQ(reported_.Lines(), std::vector<std::string>{OpenLine09});

    // The next file, once writes succeed again, starts with its header.
    files_->SetWriteFault(WriteFault::None);
    // The first poll after a failed Open makes no new attempt in the same hour, but this one is in
    // hour 10 and so opens File10 at once.
    const std::string row = Poll(log_, {2024, 3, 7, 10, 0, 4}, 1.0);
    EXPECT_EQ(files_->Read(File10), CsvHeader() + row);
}

// The log removes only a file it made itself. One that was there before is cut back to its former
// length, here nothing, so a later opening can still give it a header.
TEST_P(HourLogCases, AnotherProgramsEmptyFileWhoseHeaderFallsShortIsLeftEmpty) {
    files_->Write(File09, "");
    files_->SetWriteFault(WriteFault::Half);
    log_.Open({2024, 3, 7, 9, 0, 4});
    EXPECT_FALSE(log_.IsOpen());
    EXPECT_EQ(files_->Read(File09), "");
    EXPECT_EQ(reported_.Lines(), std::vector<std::string>{OpenLine09});
}

// Without its end or its last byte the log cannot tell whether a new row would start on its own
// line, so it gives the file up rather than risk joining two rows.
TEST_P(HourLogCases, AnExistingFileWhoseEndCannotBeFoundIsNotUsed) {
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
        const std::unique_ptr<HourLogFiles> files = MakeFiles();
        testing::ReportedLines reported;
        HourLog log(files->Folder(), reported);
        // The file needs some bytes: in an empty one there is no last byte to read.
        files->Write(File09, CsvHeader());
        files->RefuseSeek(c.refuseSeek);
        files->RefuseRead(c.refuseRead);
        log.Open({2024, 3, 7, 9, 0, 4});
        EXPECT_FALSE(log.IsOpen());
        EXPECT_EQ(files->Read(File09), CsvHeader());  // another program's file is kept
        EXPECT_EQ(log.StatusText(),
                  "Unable to create/open log file \"" + File09 + "\": " + c.status);
        EXPECT_EQ(reported.Lines(), std::vector<std::string>{OpenLine09});
    }
}

// A row that falls short is cut back off the file, said once when the
// failures start and once when they end, and shown in the status meanwhile.
TEST_P(HourLogCases, ARowThatFallsShortIsCutBackToldOnceAndShownMeanwhile) {
    // Half leaves bytes that have to be taken off again, Refuse leaves none. Both must look the
    // same from outside, down to the texts.
    for (WriteFault fault : {WriteFault::Half, WriteFault::Refuse}) {
        SCOPED_TRACE(fault == WriteFault::Half ? "half written" : "refused");
        const std::unique_ptr<HourLogFiles> files = MakeFiles();
        testing::ReportedLines reported;
        HourLog log(files->Folder(), reported);
        std::vector<std::string> status;
        const Subscription subscription =
            log.SubscribeStatus([&](const std::string& text) { status.push_back(text); });
        log.Open({2024, 3, 7, 9, 0, 4});
        const std::string row1 = Poll(log, {2024, 3, 7, 9, 0, 4}, 1.0);
        const std::string before = files->Read(File09);
        // An assertion, since the loop below compares with these bytes 100 times.
        ASSERT_EQ(before, CsvHeader() + row1);

        files->SetWriteFault(fault);
        for (int poll = 0; poll < 100; ++poll) {
            Poll(log, {2024, 3, 7, 9, 1 + poll / 60, poll % 60}, 2.0);
            // Checked after each poll, not just at the end: a half row must be gone before the
            // next one is tried, or the pieces would pile up.
            ASSERT_EQ(files->Read(File09), before) << poll;
        }
        EXPECT_EQ(reported.Lines(), std::vector<std::string>{
                                        "Unable to write a row to log file \"" + File09 + "\"."});
        EXPECT_EQ(status, (std::vector<std::string>{
                              "", LoggingTo(*files, File09),
                              "Unable to write to log file \"" + File09 + "\": EWriteError=" +
                                  testing::MemoryLogFolder::DiskFullFailure(File09)}));

        // The file stayed open throughout, so the next row follows row1 directly, and the rows
        // lost meanwhile are not made up for.
        files->SetWriteFault(WriteFault::None);
        const std::string row = Poll(log, {2024, 3, 7, 9, 3, 0}, 4.0);
        EXPECT_EQ(files->Read(File09), before + row);
        EXPECT_EQ(
            reported.Lines().back(),
            "Write errors ended after 100 polls; rows reach log file \"" + File09 + "\" again.");
        EXPECT_EQ(reported.Lines().size(), 2u);
        EXPECT_EQ(status.back(), LoggingTo(*files, File09));
        EXPECT_TRUE(log.IsOpen());
    }
}

// When the cut fails as well, the piece has to stay. The log then remembers to end it before the
// next row, as Open does with a cut line.
TEST_P(HourLogCases, WhatCannotBeCutBackIsSaidAndEndedBeforeTheNextRow) {
    // 130 bytes: 8 for the time, 120 commas, CR and LF. Half is 65, so "09:00:14" and 57 commas
    // remain, and the "\r\n" in remains is what the log adds later.
    const std::string lost = Row({2024, 3, 7, 9, 0, 14}, NoReading);
    const struct {
        const char* what;
        WriteFault fault;
        std::string line;
        std::string remains;
    } cases[] = {
        {"half a row", WriteFault::Half,
         "Unable to write a row to log file \"" + File09 +
             "\"; part of it remains at the end of the file.",
         lost.substr(0, lost.size() / 2) + "\r\n"},
        {"nothing written", WriteFault::Refuse,
         "Unable to write a row to log file \"" + File09 + "\".", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<HourLogFiles> files = MakeFiles();
        testing::ReportedLines reported;
        HourLog log(files->Folder(), reported);
        log.Open({2024, 3, 7, 9, 0, 4});
        const std::string before = files->Read(File09);
        // Set after Open, so that the header is written whole and only the row is affected.
        files->RefuseTruncate(true);
        files->SetWriteFault(c.fault);
        log.AppendRow(RecordWithRow(lost));
        EXPECT_EQ(reported.Lines(), std::vector<std::string>{c.line});
        files->SetWriteFault(WriteFault::None);
        const std::string row = Row({2024, 3, 7, 9, 0, 24}, NoReading);
        // Goes straight to AppendRow, so the line ending comes from there and not from RollOver.
        // Where nothing was written none is added, or an empty line would stand between header and
        // row.
        log.AppendRow(RecordWithRow(row));
        EXPECT_EQ(files->Read(File09), before + c.remains + row);
    }
}

TEST_P(HourLogCases, EveryRowIsFlushedAndAFailedFlushIsTold) {
    log_.Open({2024, 3, 7, 9, 0, 4});
    const std::string row1 = Poll(log_, {2024, 3, 7, 9, 0, 4});
    const std::string row2 = Poll(log_, {2024, 3, 7, 9, 0, 14});
    // Two rows, two flushes: writing the header did not ask for one.
    EXPECT_EQ(files_->Flushes(), 2);
    EXPECT_TRUE(reported_.Lines().empty());

    // Unlike a short write, a failed flush leaves the row whole in the file, so it is not cut
    // back; doing so would throw away a row that may well be on the disk.
    files_->RefuseFlush(true);
    const std::string row3 = Poll(log_, {2024, 3, 7, 9, 0, 24});
    const std::string row4 = Poll(log_, {2024, 3, 7, 9, 0, 34});
    // The rows are in the file; whether they reached the disk is not certain.
    EXPECT_EQ(files_->Read(File09), CsvHeader() + row1 + row2 + row3 + row4);
    // One line for two failed flushes. They are counted like failed writes, which is why the
    // recovery below speaks of 2 polls.
    EXPECT_EQ(reported_.Lines(),
              std::vector<std::string>{"Unable to flush log file \"" + File09 +
                                       "\" to the disk; its last row may be lost in a power cut."});
    EXPECT_EQ(log_.StatusText(), "Unable to write to log file \"" + File09 + "\": EWriteError=" +
                                     testing::MemoryLogFolder::DeviceErrorFailure(File09));
    files_->RefuseFlush(false);
    Poll(log_, {2024, 3, 7, 9, 0, 44});
    EXPECT_EQ(reported_.Lines().back(),
              "Write errors ended after 2 polls; rows reach log file \"" + File09 + "\" again.");
    // Refused flushes count as asked for: 2 before the fault, 2 during it and 1 after.
    EXPECT_EQ(files_->Flushes(), 5);
}

// The comma is also the field separator, so 71,327 without quotes would read as two fields and
// shift the channels after it.
TEST_P(HourLogCases, DecimalCommaReadingsAreQuotedInTheFile) {
    log_.Open({2024, 3, 7, 9, 0, 4});
    Readings readings = NoReadings();
    readings[0] = 71.327;
    // The last of the 120 channels. Between it and channel 0 stand 119 commas: the 118 of the
    // expected string and the one before "-3,250", which also shows the padding to three decimals.
    readings[119] = -3.25;
    log_.AppendRow(MakePollRecord({2024, 3, 7, 9, 0, 4}, readings, ','));
    EXPECT_EQ(files_->Read(File09),
              CsvHeader() + "09:00:04,\"71,327\"" + std::string(118, ',') + ",\"-3,250\"\r\n");
}

// Gives test names that end in /InMemory or /OnTheDisk instead of a bare index.
std::string NameOf(const ::testing::TestParamInfo<FilesKind>& info) {
    return info.param.name;
}

// The empty first argument means no prefix before the suite's name. The lambdas are run by the
// fixture for each test, so no files are shared between tests.
INSTANTIATE_TEST_SUITE_P(
    , HourLogCases,
    ::testing::Values(
        FilesKind{"InMemory", [] { return std::make_unique<testing::MemoryHourLogFiles>(); }}
#ifdef TARNIX_HOUR_LOG_ON_DISK
        ,
        FilesKind{"OnTheDisk", [] { return std::make_unique<testing::Win32HourLogFiles>(); }}
#endif
        ),
    NameOf);

#ifdef TARNIX_HOUR_LOG_ON_DISK
// Stands apart from the table because it asks about a real file handle, which the files in memory
// do not have.
TEST(HourLogOnTheDisk, ClosesItsFileWhenDestroyed) {
    testing::Win32HourLogFiles files;
    testing::ReportedLines reported;
    {
        // The inner block ends the log's life before that of files, so the second deletion tests
        // the log's destructor alone.
        HourLog log(files.Folder(), reported);
        log.Open({2024, 3, 7, 9, 0, 4});
        // The bare name is looked up in the current directory. The failure by itself could also
        // mean a missing file; the successful deletion after the block rules that out.
        EXPECT_FALSE(DeleteFileA(File09.c_str()));  // held open without delete sharing
    }
    EXPECT_TRUE(DeleteFileA(File09.c_str()));
}
#endif

}  // namespace
}  // namespace tarnix
