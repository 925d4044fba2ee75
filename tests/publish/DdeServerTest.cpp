#include "publish/DdeServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Exception.h"
#include "measurement/Readings.h"
#include "support/DdeClientProcess.h"
#include "support/DdeConversationRecords.h"
#include "support/PollRecords.h"
#include "support/ReportedLines.h"

namespace tarnix {
namespace {

using namespace std::string_literals;
using testing::Data;
using testing::Ok;
using testing::Records;
using testing::Refused;
using testing::RunClient;

// The service name the server takes from this test program's file name.
const std::string DefaultService = "publish_win32_test";

// The table of a poll without a board: the header and 120 lines "n", TAB.
std::string TableWithoutReadings() {
    std::string table =
        "Ch\t\xB0"
        "F\r\n";
    for (int n = 0; n < 120; ++n) {
        table += std::to_string(n) + "\t\r\n";
    }
    return table;
}

Readings SomeReadings(double first) {
    Readings readings = NoReadings();
    readings[0] = first;
    readings[2] = -12.5;
    readings[119] = 2499.9994;
    return readings;
}

// Item names travel as atoms, which are shared without regard to case: a
// client that has used "live" may have its later "Live" sent as "live". So the
// names differing in case go first and alone, and "Live" in other formats from
// a client of its own.
TEST(DdeServer, ServesItemLiveExactlyAndInPlainTextOnly) {
    testing::ReportedLines log;
    DdeServer server(log);
    server.SetServiceName("Tarnix");
    server.Publish(EmptyPoll());
    EXPECT_EQ(
        RunClient({"connect", "Tarnix", "PTData",  //
                   "request", "live", "1",         //
                   "hot", "live", "1",             //
                   "warm", "LIVE", "1",            //
                   "request", "Other", "1",        //
                   "hot", "Other", "1"}),
        (Records{Ok("connect", "Tarnix:PTData"), Refused("request", "live"), Refused("hot", "live"),
                 Refused("warm", "LIVE"), Refused("request", "Other"), Refused("hot", "Other")}));
    EXPECT_EQ(RunClient({"connect", "Tarnix", "PTData",  //
                         "request", "Live", "13",        // CF_UNICODETEXT
                         "request", "Live", "7",         // CF_OEMTEXT
                         "hot", "Live", "13",            //
                         "warm", "Live", "2",            // CF_BITMAP
                         "request", "Live", "1"}),
              (Records{Ok("connect", "Tarnix:PTData"), Refused("request", "Live"),
                       Refused("request", "Live"), Refused("hot", "Live"), Refused("warm", "Live"),
                       Data("request", "Live", TableWithoutReadings() + '\0')}));
    EXPECT_EQ(server.Links().Count(), 0);
}

TEST(DdeServer, BeforeAnyPublicationARequestGetsOneNul) {
    testing::ReportedLines log;
    DdeServer server(log);
    EXPECT_EQ(server.ServiceName(), DefaultService);
    EXPECT_EQ(RunClient({"connect", DefaultService, "PTData", "request", "Live", "1"}),
              (Records{Ok("connect", DefaultService + ":PTData"), Data("request", "Live", "\0"s)}));
}

TEST(DdeServer, TheDefaultServiceNameAnswersUntilTarnixReplacesIt) {
    testing::ReportedLines log;
    DdeServer server(log);
    EXPECT_EQ(
        RunClient({"connect", DefaultService, "PTData", "connect", "Tarnix", "PTData"}),
        (Records{Ok("connect", DefaultService + ":PTData"), Refused("connect", "Tarnix:PTData")}));
    server.SetServiceName("Tarnix");
    EXPECT_EQ(server.ServiceName(), "Tarnix");
    EXPECT_EQ(
        RunClient({"connect", DefaultService, "PTData", "connect", "Tarnix", "PTData"}),
        (Records{Refused("connect", DefaultService + ":PTData"), Ok("connect", "Tarnix:PTData")}));
    // The name kept is the file-name part up to the first ".".
    server.SetServiceName("C:\\Plant\\Tarnix.exe");
    EXPECT_EQ(server.ServiceName(), "Tarnix");
    EXPECT_EQ(RunClient({"connect", "Tarnix", "PTData"}),
              (Records{Ok("connect", "Tarnix:PTData")}));
}

TEST(DdeServer, AfterAPublicationWithoutReadingsARequestGetsTheEmptyTable) {
    testing::ReportedLines log;
    DdeServer server(log);
    server.SetServiceName("Tarnix");
    server.Publish(EmptyPoll());
    EXPECT_EQ(RunClient({"connect", "Tarnix", "PTData", "request", "Live", "1"}),
              (Records{Ok("connect", "Tarnix:PTData"),
                       Data("request", "Live", TableWithoutReadings() + '\0')}));
    EXPECT_EQ(server.Item().Lines().size(), 121u);
    EXPECT_EQ(server.Item().Text(),
              "Ch\t\xB0"
              "F");
}

TEST(DdeServer, EveryHotAndWarmLinkIsAdvisedOfEachPublication) {
    testing::ReportedLines log;
    DdeServer server(log);
    server.SetServiceName("Tarnix");
    std::vector<std::unique_ptr<DdeClientProcess>> clients;
    for (const char* link : {"hot", "warm", "hot", "hot"}) {
        auto client = std::make_unique<DdeClientProcess>();
        ASSERT_TRUE(client->Start({"connect", "Tarnix", "PTData", link, "Live", "1",  //
                                   "signal", client->Event("linked"), "advised", "3"}));
        clients.push_back(std::move(client));
    }
    for (auto& client : clients) {
        ASSERT_TRUE(client->AwaitEvent("linked"));
    }
    std::vector<std::string> tables;
    for (double first : {1.0, 2.0, 3.0}) {
        const PollRecord poll = MakePollRecord({}, SomeReadings(first), '.');
        tables.push_back(poll.table);
        server.Publish(poll);
    }
    for (std::size_t k = 0; k < clients.size(); ++k) {
        const bool hot = k != 1;
        Records expected{Ok("connect", "Tarnix:PTData"), Ok(hot ? "hot" : "warm", "Live"),
                         Ok("signal", clients[k]->Event("linked"))};
        for (const std::string& table : tables) {
            expected.push_back(hot ? Data("advise", "Live", table + "\r\n" + '\0')
                                   : DdeRecord{"advise", "Live", "nodata", ""});
        }
        expected.push_back(Ok("advised", "3"));
        EXPECT_EQ(clients[k]->Finish(), expected) << "client " << k;
    }
}

TEST(DdeServer, ALinkWhoseProgramIsGoneIsReportedOnceNotAtEveryPublication) {
    testing::ReportedLines log;
    DdeServer server(log);
    server.SetServiceName("Tarnix");
    DdeClientProcess client;
    ASSERT_TRUE(client.Start({"connect", "Tarnix", "PTData", "hot", "Live", "1",  //
                              "signal", client.Event("linked"), "await", client.Event("end")}));
    ASSERT_TRUE(client.AwaitEvent("linked"));
    client.Kill();
    const PollRecord record = MakePollRecord({}, SomeReadings(1.0), '.');
    for (int poll = 0; poll < 100; ++poll) {
        server.Publish(record);
        ServeMessagesUntil([] { return true; }, 0);
    }
    // The conversation is ended from this side at the next publication.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "Ended the DDE conversation on PTData of a client that is gone.");
    EXPECT_EQ(server.Links().Count(), 0);
    // The item still holds each table for whoever asks.
    EXPECT_EQ(server.Item().Lines().size(), 121u);
}

// A hot link receives each table with one more CR LF; a warm link is told of
// each without data. Either's request then gets the last table exactly.
TEST(DdeServer, ALinkIsAdvisedOfEachTableAndItsRequestGetsTheLastExactly) {
    const struct {
        const char* link;
        std::vector<double> published;  // channel 0 of each table, in order
    } cases[] = {
        {"hot", {71.3265, -3.25}},
        {"warm", {451.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const bool hot = std::string(c.link) == "hot";
        testing::ReportedLines log;
        DdeServer server(log);
        server.SetServiceName("Tarnix");
        DdeClientProcess client;
        const std::string count = std::to_string(c.published.size());
        ASSERT_TRUE(client.Start({"connect", "Tarnix", "PTData", c.link, "Live", "1",  //
                                  "signal", client.Event("linked"),                    //
                                  "advised", count, "request", "Live", "1"}));
        ASSERT_TRUE(client.AwaitEvent("linked"));
        Records expected{Ok("connect", "Tarnix:PTData"), Ok(c.link, "Live"),
                         Ok("signal", client.Event("linked"))};
        std::string table;
        for (double channel0 : c.published) {
            const PollRecord poll = MakePollRecord({}, SomeReadings(channel0), '.');
            table = poll.table;
            server.Publish(poll);
            expected.push_back(hot ? Data("advise", "Live", table + "\r\n" + '\0')
                                   : DdeRecord{"advise", "Live", "nodata", ""});
        }
        expected.push_back(Ok("advised", count));
        expected.push_back(Data("request", "Live", table + '\0'));
        EXPECT_EQ(client.Finish(), expected);
    }
    // The first hot table as a client reads it.
    ASSERT_EQ(DdeTableText(SomeReadings(71.3265), '.').substr(0, 21),
              "Ch\t\xB0"
              "F\r\n0\t71.327\r\n1\t\r\n");
}

TEST(DdeServer, ServiceAndTopicMatchWithoutRegardToCaseAndAreCounted) {
    testing::ReportedLines log;
    DdeServer server(log);
    server.SetServiceName("Tarnix");
    server.Publish(EmptyPoll());
    DdeClientProcess client;
    ASSERT_TRUE(client.Start({"connect", "TARNIX", "ptdata", "connect", "Tarnix", "Other", "signal",
                              client.Event("connected"),         //
                              "await", client.Event("counted"),  //
                              "request", "Live", "1"}));
    ASSERT_TRUE(client.AwaitEvent("connected"));
    EXPECT_EQ(server.Links().Count(), 1);
    EXPECT_EQ(server.Links().LabelText(), "DDE Links: 1");
    client.SetEvent("counted");
    const Records records = client.Finish();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0], Ok("connect", "TARNIX:ptdata"));
    EXPECT_EQ(records[1], Refused("connect", "Tarnix:Other"));
    EXPECT_EQ(records[4], Data("request", "Live", TableWithoutReadings() + '\0'));
    EXPECT_TRUE(ServeMessagesUntil([&] { return server.Links().Count() == 0; }));
}

TEST(DdeServer, TheLabelFollowsConversationsOpeningAndClosing) {
    testing::ReportedLines log;
    DdeServer server(log);
    server.SetServiceName("Tarnix");
    std::vector<std::string> labels;
    const Subscription subscription =
        server.Links().Subscribe([&](const DdeLinkCounter& c) { labels.push_back(c.LabelText()); });
    // Two programs, since one DDEML client holds one conversation per service
    // and topic.
    DdeClientProcess first;
    DdeClientProcess second;
    ASSERT_TRUE(first.Start({"connect", "Tarnix", "PTData", "signal", first.Event("open"),  //
                             "await", first.Event("close")}));
    ASSERT_TRUE(first.AwaitEvent("open"));
    ASSERT_TRUE(second.Start({"connect", "Tarnix", "PTData", "disconnect"}));
    second.Finish();
    EXPECT_TRUE(ServeMessagesUntil([&] { return labels.size() == 4; }));
    EXPECT_EQ(server.Links().LabelText(), "DDE Links: 1");
    first.SetEvent("close");
    first.Finish();
    EXPECT_TRUE(ServeMessagesUntil([&] { return server.Links().Count() == 0; }));
    EXPECT_EQ(labels,
              (std::vector<std::string>{"", "DDE Links: 1", "DDE Links: 2", "DDE Links: 1", ""}));
}

TEST(DdeServer, WildcardConnectsFindTheOneServiceAndTopic) {
    testing::ReportedLines log;
    DdeServer server(log);
    server.SetServiceName("Tarnix");
    server.Publish(EmptyPoll());
    const std::string table = TableWithoutReadings() + '\0';
    DdeClientProcess client;
    ASSERT_TRUE(client.Start({"connect", "*", "PTData", "request", "Live", "1",  //
                              "connect", "Tarnix", "*", "request", "Live", "1",  //
                              "signal", client.Event("connected"), "await", client.Event("seen")}));
    ASSERT_TRUE(client.AwaitEvent("connected"));
    EXPECT_EQ(server.Links().Count(), 2);
    client.SetEvent("seen");
    const Records records = client.Finish();
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0], Ok("connect", "*:PTData"));
    EXPECT_EQ(records[1], Data("request", "Live", table));
    EXPECT_EQ(records[2], Ok("connect", "Tarnix:*"));
    EXPECT_EQ(records[3], Data("request", "Live", table));
}

TEST(DdeServer, PokesAndExecutesAreRefusedAndChangeNothing) {
    testing::ReportedLines log;
    DdeServer server(log);
    server.SetServiceName("Tarnix");
    const PollRecord poll = MakePollRecord({}, SomeReadings(70.0), '.');
    const std::string& table = poll.table;
    server.Publish(poll);
    EXPECT_EQ(RunClient({"connect", "Tarnix", "PTData", "poke", "Live", "Ch\t999", "execute",
                         "[Close()]", "request", "Live", "1"}),
              (Records{Ok("connect", "Tarnix:PTData"), Refused("poke", "Live"),
                       Refused("execute", "[Close()]"), Data("request", "Live", table + '\0')}));
    EXPECT_EQ(server.Item().Data(), table);
}

TEST(DdeServer, ConnectingAndDisconnectingManyTimesLeavesNoLinkCounted) {
    testing::ReportedLines log;
    DdeServer server(log);
    server.SetServiceName("Tarnix");
    server.Publish(EmptyPoll());
    int changes = 0;
    const Subscription subscription =
        server.Links().Subscribe([&](const DdeLinkCounter&) { ++changes; });
    const Records records = RunClient({"cycle", "300", "Tarnix", "PTData", "connect", "Tarnix",
                                       "PTData", "request", "Live", "1"});
    EXPECT_EQ(records, (Records{{"cycle", "Tarnix:PTData", "ok", "300"},
                                Ok("connect", "Tarnix:PTData"),
                                Data("request", "Live", TableWithoutReadings() + '\0')}));
    EXPECT_TRUE(ServeMessagesUntil([&] { return changes == 1 + 2 * 301; })) << changes;
    EXPECT_EQ(server.Links().Count(), 0);
    EXPECT_EQ(server.Links().LabelText(), "");
}

TEST(DdeServer, ClosingTheServerEndsItsClientsConversations) {
    testing::ReportedLines log;
    auto server = std::make_unique<DdeServer>(log);
    server->SetServiceName("Tarnix");
    DdeClientProcess client;
    ASSERT_TRUE(client.Start({"connect", "Tarnix", "PTData", "hot", "Live", "1",  //
                              "signal", client.Event("linked"), "disconnected"}));
    ASSERT_TRUE(client.AwaitEvent("linked"));
    server.reset();
    EXPECT_EQ(client.Finish(),
              (Records{Ok("connect", "Tarnix:PTData"), Ok("hot", "Live"),
                       Ok("signal", client.Event("linked")), Ok("disconnected", "-")}));
}

TEST(DdeServer, OnlyOneServerRunsAtATime) {
    testing::ReportedLines log;
    DdeServer server(log);
    EXPECT_THROW(
        {
            try {
                DdeServer second(log);
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "The program already has a DDE server");
                throw;
            }
        },
        Exception);
}

}  // namespace
}  // namespace tarnix
