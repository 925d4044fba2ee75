// The whole program's DDE topics from outside: single readings that are the
// CSV row's fields of the same poll, the System topic, and a client killed
// while the program polls.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/KnownWords.h"
#include "support/DdeConversationRecords.h"
#include "support/ProgramOutputs.h"

namespace tarnix::test {
namespace {

using namespace std::string_literals;
using testing::Data;
using testing::Ok;
using testing::Records;
using testing::Utf16;

// What a record's data holds before its NUL.
std::string TextBeforeNul(const DdeRecord& record) {
    return record.data.substr(0, record.data.find('\0'));
}

// The names of the CSV header, unquoted and separated by TABs.
std::string HeaderNames() {
    std::string names;
    const std::string header = CsvHeader();
    for (char c : header.substr(0, header.size() - 2)) {
        if (c != '"') {
            names += c == ',' ? '\t' : c;
        }
    }
    return names;
}

TEST(EndToEnd, PublishesEachReadingAsTheCsvFieldOfTheSamePoll) {
    TempFolder folder;
    ScriptedBoard board(folder, KnownWordsScript());
    // One poll, at start-up: the row and the items are of the same poll.
    TarnixProcess tarnix("/I=3600", folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_TRUE(WaitFor([&] { return CsvRows(folder).size() == 1; }, 20000));
    const std::string row = CsvRows(folder).at(0);

    std::vector<std::string> steps = {"connect", "Tarnix", "Readings", "request", "Time", "1"};
    for (int channel = 0; channel < 120; ++channel) {
        steps.insert(steps.end(), {"request", "T" + std::to_string(channel), "1"});
    }
    steps.insert(steps.end(), {"request", "t17", "13", "request", "TopicItemList", "1",  //
                               "connect", "Tarnix", "System", "request", "Topics", "1",  //
                               "request", "Status", "1"});
    DdeClientProcess client;
    ASSERT_TRUE(client.Start(steps));
    const Records records = client.Finish();
    ASSERT_EQ(records.size(), 127u);
    EXPECT_EQ(records[0], Ok("connect", "Tarnix:Readings"));
    EXPECT_EQ(records[1], Data("request", "Time", row.substr(0, 8) + '\0'));
    std::vector<std::string> values;
    for (std::size_t k = 2; k < 122; ++k) {
        EXPECT_EQ(records[k].data.back(), '\0') << records[k];
        values.push_back(TextBeforeNul(records[k]));
    }
    EXPECT_EQ(values, RowValues(row));
    EXPECT_EQ(values, KnownWordsReadings());
    EXPECT_EQ(records[122], Data("request", "t17", Utf16(KnownWordsReadings()[17])));
    EXPECT_EQ(records[123], Data("request", "TopicItemList", HeaderNames() + '\0'));
    EXPECT_EQ(records[125], Data("request", "Topics", "PTData\tReadings\tAlarms\tSystem\0"s));
    EXPECT_EQ(records[126], Data("request", "Status", "Ready\0"s));
    // The table is what it always was.
    EXPECT_EQ(RequestLive(), KnownWordsTable());
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(EndToEnd, DropsAKilledClientAndGoesOnAdvisingTheOthers) {
    TempFolder folder;
    ScriptedBoard board(folder, KnownWordsScript());
    TarnixProcess tarnix("/I=1", folder.Path());
    tarnix.WaitForStartUp();
    // Two conversations, one with a hot link.
    DdeClientProcess killed;
    ASSERT_TRUE(killed.Start({"connect", "Tarnix", "Readings", "hot", "T99", "1",  //
                              "connect", "Tarnix", "PTData",                       //
                              "signal", killed.Event("linked"), "await", killed.Event("done")}));
    ASSERT_TRUE(killed.AwaitEvent("linked"));
    DdeClientProcess live;
    ASSERT_TRUE(live.Start({"connect", "Tarnix", "Readings", "hot", "T17", "13",  //
                            "signal", live.Event("linked"), "advised", "2",       //
                            "signal", live.Event("polled"), "advised", "6"}));
    ASSERT_TRUE(live.AwaitEvent("linked"));
    EXPECT_TRUE(WaitFor([&] { return Text(tarnix.Control(DDELabel)) == "DDE Links: 3"; }, 5000))
        << Text(tarnix.Control(DDELabel));
    ASSERT_TRUE(live.AwaitEvent("polled"));
    killed.Kill();
    // The next poll ends both conversations of the killed client.
    EXPECT_TRUE(WaitFor([&] { return Text(tarnix.Control(DDELabel)) == "DDE Links: 1"; }, 10000))
        << Text(tarnix.Control(DDELabel));
    // The other client is advised of every poll, before and after.
    const Records records = live.Finish();
    std::vector<std::string> advised;
    for (const DdeRecord& record : records) {
        if (record.kind == "advise") {
            advised.push_back(record.data);
        }
    }
    EXPECT_EQ(advised, std::vector<std::string>(6, Utf16(KnownWordsReadings()[17])));
    EXPECT_EQ(records.back(), Ok("advised", "6"));
    // One line for the client, however many polls came after it.
    EXPECT_EQ(EventLogLines(tarnix),
              (std::vector<std::string>{"Ended 2 DDE conversations of clients that are gone."}));
    EXPECT_EQ(tarnix.Close(), 0u);
}

}  // namespace
}  // namespace tarnix::test
