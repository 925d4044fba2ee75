// The topics System and Readings over real conversations with a client program
// of its own: every item by request, hot and warm link, in both text formats,
// and what is refused.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "publish/DdeServer.h"
#include "support/DdeConversationRecords.h"
#include "support/PollRecords.h"
#include "support/ReportedLines.h"

namespace tarnix {
namespace {

using namespace std::string_literals;
using testing::Data;
using testing::NoData;
using testing::Ok;
using testing::Records;
using testing::Refused;
using testing::RunClient;
using testing::Utf16;

// A poll's texts: a time, three readings, the other channels without one.
PollRecord SomeTexts(const std::string& time, const std::string& channel17) {
    PollRecord texts = EmptyPoll();
    texts.timeText = time;
    texts.values[0] = "71.327";
    texts.values[17] = channel17;
    texts.values[119] = "2499.999";
    return texts;
}

std::string ReadingsItemList() {
    std::string list = "Time";
    for (int n = 0; n < 120; ++n) {
        list += "\tT" + std::to_string(n);
    }
    return list;
}

class DdeServerTopics : public ::testing::Test {
protected:
    DdeServerTopics() { server_.SetServiceName("Tarnix"); }

    testing::ReportedLines log_;
    DdeServer server_{log_};
};

TEST_F(DdeServerTopics, SystemSaysWhatIsOfferedInBothTextFormats) {
    const std::string sysItems = "Topics\tSysItems\tFormats\tStatus\tTopicItemList";
    EXPECT_EQ(RunClient({"connect", "Tarnix",        "System",  //
                         "request", "Topics",        "1",       //
                         "request", "SysItems",      "1",       //
                         "request", "Formats",       "1",       //
                         "request", "Status",        "1",       //
                         "request", "TopicItemList", "1",       //
                         "request", "Topics",        "13",      //
                         "request", "Formats",       "13"}),
              (Records{Ok("connect", "Tarnix:System"),
                       Data("request", "Topics", "PTData\tReadings\tAlarms\tSystem\0"s),
                       Data("request", "SysItems", sysItems + '\0'),
                       Data("request", "Formats", "TEXT\tUNICODETEXT\0"s),
                       Data("request", "Status", "Ready\0"s),
                       Data("request", "TopicItemList", sysItems + '\0'),
                       Data("request", "Topics", Utf16("PTData\tReadings\tAlarms\tSystem")),
                       Data("request", "Formats", Utf16("TEXT\tUNICODETEXT"))}));
    // System conversations only ask; they are no links.
    EXPECT_EQ(server_.Links().Count(), 0);
}

TEST_F(DdeServerTopics, SystemIsRequestOnly) {
    EXPECT_EQ(RunClient({"connect", "TARNIX",    "system",  //
                         "hot",     "Status",    "1",       //
                         "warm",    "Topics",    "13",      //
                         "poke",    "Status",    "Busy",    //
                         "execute", "[Close()]",            //
                         "request", "Help",      "1",       //
                         "request", "Status",    "7",       //
                         "request", "Status",    "1"}),
              (Records{Ok("connect", "TARNIX:system"), Refused("hot", "Status"),
                       Refused("warm", "Topics"), Refused("poke", "Status"),
                       Refused("execute", "[Close()]"), Refused("request", "Help"),
                       Refused("request", "Status"), Data("request", "Status", "Ready\0"s)}));
}

TEST_F(DdeServerTopics, AReadingIsTheTextOfItsCsvFieldInBothFormats) {
    server_.Publish(SomeTexts("09:00:04", "-12.500"));
    // Item names match without regard to case.
    EXPECT_EQ(
        RunClient({"connect",  "Tarnix",
                   "readings",  //
                   "request",  "T0",
                   "1",  //
                   "request",  "t17",
                   "1",  //
                   "request",  "T119",
                   "13",  //
                   "request",  "T1",
                   "1",  //
                   "request",  "T1",
                   "13",  //
                   "request",  "Time",
                   "1",  //
                   "request",  "TIME",
                   "13",  //
                   "request",  "TopicItemList",
                   "1"}),
        (Records{Ok("connect", "Tarnix:readings"), Data("request", "T0", "71.327\0"s),
                 Data("request", "t17", "-12.500\0"s), Data("request", "T119", Utf16("2499.999")),
                 Data("request", "T1", "\0"s), Data("request", "T1", "\0\0"s),
                 Data("request", "Time", "09:00:04\0"s), Data("request", "TIME", Utf16("09:00:04")),
                 Data("request", "TopicItemList", ReadingsItemList() + '\0')}));
}

TEST_F(DdeServerTopics, BeforeAnyPollEveryReadingIsEmpty) {
    EXPECT_EQ(RunClient({"connect", "Tarnix", "Readings",  //
                         "request", "T5", "1",             //
                         "request", "Time", "13"}),
              (Records{Ok("connect", "Tarnix:Readings"), Data("request", "T5", "\0"s),
                       Data("request", "Time", "\0\0"s)}));
}

TEST_F(DdeServerTopics, UnicodeTextIsConvertedFromTheSystemsCodePage) {
    PollRecord texts = EmptyPoll();
    // A decimal symbol outside ASCII, and the degree sign.
    texts.values[3] =
        "71\xB7"
        "327";
    texts.timeText = "\xB0";
    server_.Publish(texts);
    EXPECT_EQ(RunClient({"connect", "Tarnix", "Readings",  //
                         "request", "T3", "13",            //
                         "request", "T3", "1",             //
                         "request", "Time", "13"}),
              (Records{Ok("connect", "Tarnix:Readings"),
                       Data("request", "T3",
                            "7\0"s
                            "1\0"s
                            "\xB7\0"s
                            "3\0"s
                            "2\0"s
                            "7\0"s
                            "\0\0"s),
                       Data("request", "T3",
                            "71\xB7"
                            "327\0"s),
                       Data("request", "Time", "\xB0\0\0\0"s)}));
}

TEST_F(DdeServerTopics, ReadingsRefuseWhatTheyDoNotServe) {
    server_.Publish(SomeTexts("09:00:04", "1.000"));
    EXPECT_EQ(
        RunClient({"connect",  "Tarnix",
                   "Readings",  //
                   "request",  "T120",
                   "1",  //
                   "request",  "T07",
                   "1",  //
                   "request",  "Live",
                   "1",  //
                   "request",  "T5",
                   "2",  // CF_BITMAP
                   "request",  "T5",
                   "7",  // CF_OEMTEXT
                   "hot",      "TopicItemList",
                   "1",  //
                   "warm",     "T5",
                   "7",  //
                   "poke",     "T5",
                   "99.000",                 //
                   "execute",  "[Close()]",  //
                   "request",  "T17",
                   "1"}),
        (Records{Ok("connect", "Tarnix:Readings"), Refused("request", "T120"),
                 Refused("request", "T07"), Refused("request", "Live"), Refused("request", "T5"),
                 Refused("request", "T5"), Refused("hot", "TopicItemList"), Refused("warm", "T5"),
                 Refused("poke", "T5"), Refused("execute", "[Close()]"),
                 Data("request", "T17", "1.000\0"s)}));
    // The table's topic keeps its own refusals: no item list there.
    EXPECT_EQ(RunClient({"connect", "Tarnix", "PTData", "request", "TopicItemList", "1"}),
              (Records{Ok("connect", "Tarnix:PTData"), Refused("request", "TopicItemList")}));
}

// Every poll advises every linked reading, in each format a client linked it
// in; the table's links go on as before beside them.
TEST_F(DdeServerTopics, HotAndWarmLinksOnReadingsAreAdvisedOfEveryPoll) {
    const struct {
        const char* topic;
        const char* link;
        const char* item;
        const char* format;
    } links[] = {
        {"Readings", "hot", "T17", "1"},   {"Readings", "hot", "T17", "13"},
        {"Readings", "warm", "Time", "1"}, {"Readings", "hot", "Time", "13"},
        {"Readings", "warm", "T17", "13"}, {"PTData", "hot", "Live", "1"},
    };
    std::vector<std::unique_ptr<DdeClientProcess>> clients;
    for (const auto& link : links) {
        auto client = std::make_unique<DdeClientProcess>();
        ASSERT_TRUE(client->Start({"connect", "Tarnix", link.topic, link.link, link.item,
                                   link.format, "signal", client->Event("linked"),  //
                                   "advised", "3"}));
        // One after another: under Wine, clients asking all at once for a
        // conversation are not all answered.
        ASSERT_TRUE(client->AwaitEvent("linked"));
        clients.push_back(std::move(client));
    }
    EXPECT_EQ(server_.Links().Count(), 6);
    std::vector<PollRecord> polls = {SomeTexts("10:00:01", "1.000"), SomeTexts("10:00:02", ""),
                                     SomeTexts("10:00:03", "-3.250")};
    std::vector<std::string> tables;
    for (std::size_t k = 0; k < polls.size(); ++k) {
        Readings readings = NoReadings();
        readings[1] = static_cast<double>(k);
        tables.push_back(DdeTableText(readings, '.'));
        polls[k].table = tables.back();
        server_.Publish(polls[k]);
    }
    for (std::size_t c = 0; c < clients.size(); ++c) {
        const auto& link = links[c];
        const std::string subject = link.item;
        Records expected{Ok("connect", std::string("Tarnix:") + link.topic),
                         Ok(link.link, link.item), Ok("signal", clients[c]->Event("linked"))};
        for (std::size_t k = 0; k < polls.size(); ++k) {
            const std::string text =
                std::string(link.item) == "Time" ? polls[k].timeText : polls[k].values[17];
            if (std::string(link.link) == "warm") {
                expected.push_back(NoData(subject));
            } else if (std::string(link.topic) == "PTData") {
                expected.push_back(Data("advise", subject, tables[k] + "\r\n" + '\0'));
            } else if (std::string(link.format) == "13") {
                expected.push_back(Data("advise", subject, Utf16(text)));
            } else {
                expected.push_back(Data("advise", subject, text + '\0'));
            }
        }
        expected.push_back(Ok("advised", "3"));
        EXPECT_EQ(clients[c]->Finish(), expected)
            << link.topic << "!" << link.item << " " << link.link << " " << link.format;
    }
    EXPECT_TRUE(ServeMessagesUntil([&] { return server_.Links().Count() == 0; }));
    EXPECT_TRUE(log_.Lines().empty());
    // Every update's atom was deleted by the client that took it.
    for (const char* item : {"T17", "Time"}) {
        EXPECT_EQ(GlobalFindAtomA(item), 0) << item;
    }
}

// Hot links on the alarms are advised when they change, not at every poll.
TEST_F(DdeServerTopics, HotLinksOnTheAlarmsAreAdvisedWhenTheyChange) {
    DdeClientProcess active;
    ASSERT_TRUE(active.Start({"connect", "Tarnix", "Alarms", "hot", "Active", "1",  //
                              "signal", active.Event("linked"), "advised", "2"}));
    ASSERT_TRUE(active.AwaitEvent("linked"));
    DdeClientProcess state;
    ASSERT_TRUE(state.Start({"connect", "Tarnix", "Alarms", "hot", "A17", "13",  //
                             "signal", state.Event("linked"), "advised", "2"}));
    ASSERT_TRUE(state.AwaitEvent("linked"));
    EXPECT_EQ(server_.Links().Count(), 2);

    DdeAlarms alarms;
    server_.Publish(SomeTexts("10:00:01", "185.250"));
    alarms.states[17] = "high";
    alarms.active = "17\tQuench inlet\thigh\t185.250";
    server_.PublishAlarms(alarms);
    server_.Publish(SomeTexts("10:00:02", "185.250"));
    server_.PublishAlarms(alarms);  // unchanged: nothing is sent
    alarms.states[17].clear();
    alarms.active.clear();
    server_.PublishAlarms(alarms);

    EXPECT_EQ(active.Finish(),
              (Records{Ok("connect", "Tarnix:Alarms"), Ok("hot", "Active"),
                       Ok("signal", active.Event("linked")),
                       Data("advise", "Active", "17\tQuench inlet\thigh\t185.250\0"s),
                       Data("advise", "Active", "\0"s), Ok("advised", "2")}));
    EXPECT_EQ(state.Finish(),
              (Records{Ok("connect", "Tarnix:Alarms"), Ok("hot", "A17"),
                       Ok("signal", state.Event("linked")), Data("advise", "A17", Utf16("high")),
                       Data("advise", "A17", Utf16("")), Ok("advised", "2")}));
    EXPECT_TRUE(ServeMessagesUntil([&] { return server_.Links().Count() == 0; }));
    for (const char* item : {"Active", "A17"}) {
        EXPECT_EQ(GlobalFindAtomA(item), 0) << item;
    }
}

TEST_F(DdeServerTopics, AStoppedLinkIsAdvisedNoMore) {
    DdeClientProcess client;
    ASSERT_TRUE(client.Start({"connect", "Tarnix", "Readings",  //
                              "hot", "T17", "1", "hot", "T0", "1", "stop", "T17", "1", "stop", "T5",
                              "1",  // no such link
                              "signal", client.Event("linked"), "advised", "2"}));
    ASSERT_TRUE(client.AwaitEvent("linked"));
    server_.Publish(SomeTexts("10:00:01", "1.000"));
    server_.Publish(SomeTexts("10:00:02", "2.000"));
    EXPECT_EQ(client.Finish(),
              (Records{Ok("connect", "Tarnix:Readings"), Ok("hot", "T17"), Ok("hot", "T0"),
                       Ok("stop", "T17"), Refused("stop", "T5"),
                       Ok("signal", client.Event("linked")), Data("advise", "T0", "71.327\0"s),
                       Data("advise", "T0", "71.327\0"s), Ok("advised", "2")}));
}

}  // namespace
}  // namespace tarnix
