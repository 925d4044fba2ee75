// Clients that go without a word, and clients that break the protocol's
// rules, against the server: each is dropped or held back on its own, the
// others see every poll, and the event log gets one line per client at most.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "publish/DdeServer.h"
#include "support/DdeConversationRecords.h"
#include "support/PollRecords.h"
#include "support/ProcessFigures.h"
#include "support/ReportedLines.h"

namespace tarnix {
namespace {

using namespace std::string_literals;
using testing::Data;
using testing::Ok;
using testing::Records;

// A poll at 10:00:00 whose channel 0 reads poll, and channel 17 as well.
PollRecord RecordOfPoll(int poll) {
    Readings readings = NoReadings();
    readings[0] = poll;
    readings[17] = poll;
    return MakePollRecord({2024, 3, 7, 10, 0, 0}, readings, '.');
}

// Its table.
std::string TableOfPoll(int poll) {
    return RecordOfPoll(poll).table;
}

// What a hot link on "Live" receives of a table.
std::string Update(const std::string& table) {
    return table + "\r\n" + '\0';
}

// The advises a client's records hold, as the bytes each carried.
std::vector<std::string> Advised(const Records& records) {
    std::vector<std::string> advised;
    for (const DdeRecord& record : records) {
        if (record.kind == "advise") {
            advised.push_back(record.data);
        }
    }
    return advised;
}

class DdeServerDeadClients : public ::testing::Test {
protected:
    DdeServerDeadClients() { server_.SetServiceName("Tarnix"); }

    // A client holding a hot link on "Live" (and on Readings!T17 when asked)
    // that signals "first" once the first poll's updates have come, then waits
    // until the test lets it go, serving its messages. A client is killed only
    // when idle: an update left in a dead client's queue takes the reference
    // to its item's atom with it.
    std::unique_ptr<DdeClientProcess> LinkedClient(bool readingsToo = false) {
        auto client = std::make_unique<DdeClientProcess>();
        std::vector<std::string> steps = {"connect", "Tarnix", "PTData", "hot", "Live", "1"};
        if (readingsToo) {
            steps.insert(steps.end(), {"connect", "Tarnix", "Readings", "hot", "T17", "1"});
        }
        steps.insert(steps.end(), {"signal", client->Event("linked"),   //
                                   "advised", readingsToo ? "2" : "1",  //
                                   "signal", client->Event("first"),    //
                                   "await", client->Event("done")});
        EXPECT_TRUE(client->Start(steps));
        EXPECT_TRUE(client->AwaitEvent("linked"));
        return client;
    }

    void Publish(int poll) {
        const PollRecord record = RecordOfPoll(poll);
        tables_.push_back(record.table);
        server_.Publish(record);
    }

    // Every update published so far, as a hot link on "Live" receives them.
    std::vector<std::string> AllUpdates() const {
        std::vector<std::string> updates;
        for (const std::string& table : tables_) {
            updates.push_back(Update(table));
        }
        return updates;
    }

    // Every client took or refused each update it was sent, so no atom of an
    // item is left: one would make a later client's "live" arrive as "Live".
    void TearDown() override {
        for (const char* item : {"Live", "T17"}) {
            EXPECT_EQ(GlobalFindAtomA(item), 0) << item;
        }
    }

    testing::ReportedLines log_;
    DdeServer server_{log_};
    std::vector<std::string> tables_;
};

TEST_F(DdeServerDeadClients, AKilledClientAmongFourLiveOnesIsDroppedAtTheNextPoll) {
    std::vector<std::unique_ptr<DdeClientProcess>> clients;
    for (int k = 0; k < 5; ++k) {
        clients.push_back(LinkedClient(k == 2));
    }
    EXPECT_EQ(server_.Links().Count(), 6);
    Publish(1);
    ASSERT_TRUE(clients[2]->AwaitEvent("first"));
    clients[2]->Kill();
    Publish(2);
    // Its two conversations left the count at once, in one line.
    EXPECT_EQ(server_.Links().Count(), 4);
    EXPECT_EQ(log_.Lines(),
              (std::vector<std::string>{"Ended 2 DDE conversations of clients that are gone."}));
    Publish(3);
    Publish(4);
    EXPECT_EQ(log_.Lines().size(), 1u);
    for (int k : {0, 1, 3, 4}) {
        clients[k]->SetEvent("done");
        EXPECT_EQ(Advised(clients[k]->Finish()), AllUpdates()) << "client " << k;
    }
    EXPECT_TRUE(ServeMessagesUntil([&] { return server_.Links().Count() == 0; }));
}

// A client with fifty conversations, each from a window of its own with a hot
// link on a reading, is killed: all of them end at the next poll, in one
// line, however its windows go.
TEST_F(DdeServerDeadClients, AKilledClientWithFiftyConversationsIsOneLine) {
    constexpr int Conversations = 50;
    const std::unique_ptr<DdeClientProcess> live = LinkedClient();
    DdeClientProcess many;
    std::vector<std::string> steps;
    for (int k = 0; k < Conversations; ++k) {
        steps.insert(steps.end(), {"raw-window", "raw-connect", "Tarnix", "Readings", "1",
                                   "raw-advise", "T" + std::to_string(k), "1", "0"});
    }
    steps.insert(steps.end(), {"signal", many.Event("linked"), "await", many.Event("done")});
    ASSERT_TRUE(many.Start(steps));
    ASSERT_TRUE(many.AwaitEvent("linked", 60000));
    EXPECT_EQ(server_.Links().Count(), Conversations + 1);
    // Killed while the polls go on, as a plant's display crashes: its windows
    // may go one by one between and during the polls.
    std::thread killer([&] {
        Sleep(20);
        many.Kill();
    });
    for (int poll = 1; poll <= 60 || server_.Links().Count() > 1; ++poll) {
        Publish(poll);
        ServeMessagesUntil([] { return true; }, 0);
        if (poll > 2000) {
            break;
        }
    }
    killer.join();
    EXPECT_EQ(server_.Links().Count(), 1);
    EXPECT_EQ(log_.Lines(),
              (std::vector<std::string>{"Ended 50 DDE conversations of clients that are gone."}));
    live->SetEvent("done");
    EXPECT_EQ(Advised(live->Finish()), AllUpdates());
    // The updates still on their way to the killed client took their items'
    // atoms with them.
    for (int k = 0; k < Conversations; ++k) {
        while (const ATOM atom = GlobalFindAtomA(("T" + std::to_string(k)).c_str())) {
            GlobalDeleteAtom(atom);
        }
    }
}

TEST_F(DdeServerDeadClients, TwoClientsKilledInARowAreDroppedOneLineEach) {
    std::vector<std::unique_ptr<DdeClientProcess>> clients;
    for (int k = 0; k < 3; ++k) {
        clients.push_back(LinkedClient());
    }
    clients[0]->Kill();
    Publish(1);
    EXPECT_EQ(server_.Links().Count(), 2);
    ASSERT_TRUE(clients[1]->AwaitEvent("first"));
    clients[1]->Kill();
    Publish(2);
    EXPECT_EQ(server_.Links().Count(), 1);
    Publish(3);
    const std::string gone = "Ended the DDE conversation on PTData of a client that is gone.";
    EXPECT_EQ(log_.Lines(), (std::vector<std::string>{gone, gone}));
    clients[2]->SetEvent("done");
    EXPECT_EQ(Advised(clients[2]->Finish()), AllUpdates());
}

// A raw client asks for a thousand conversations and ends without
// terminating one of them.
TEST_F(DdeServerDeadClients, AThousandConversationsLeftOpenAreDroppedTogether) {
    const std::unique_ptr<DdeClientProcess> linked = LinkedClient();
    DdeClientProcess raw;
    ASSERT_TRUE(raw.Start({"raw-connect", "Tarnix", "PTData", "1000",  //
                           "signal", raw.Event("open"), "await", raw.Event("go"), "exit"}));
    ASSERT_TRUE(raw.AwaitEvent("open", 120000));
    EXPECT_EQ(server_.Links().LabelText(), "DDE Links: 1001");
    raw.SetEvent("go");
    EXPECT_EQ(raw.Finish(), (Records{{"raw-connect", "Tarnix:PTData", "ok", "1000"},
                                     Ok("signal", raw.Event("open")),
                                     Ok("await", raw.Event("go")),
                                     Ok("exit", "-")}));
    Publish(1);
    EXPECT_EQ(server_.Links().LabelText(), "DDE Links: 1");
    EXPECT_EQ(log_.Lines(),
              (std::vector<std::string>{"Ended 1000 DDE conversations of clients that are gone."}));
    Publish(2);
    EXPECT_EQ(log_.Lines().size(), 1u);
    linked->SetEvent("done");
    EXPECT_EQ(Advised(linked->Finish()), AllUpdates());
}

// A client that asks to acknowledge each update but never does is sent one
// update in all: it costs neither messages nor memory, and the others go on.
TEST_F(DdeServerDeadClients, AClientThatNeverAcknowledgesIsSentOneUpdate) {
    DdeClientProcess raw;
    ASSERT_TRUE(raw.Start({"raw-connect", "Tarnix", "PTData", "1", "raw-acks", "off", "raw-advise",
                           "Live", "1", "1",  //
                           "signal", raw.Event("linked"), "await", raw.Event("done")}));
    ASSERT_TRUE(raw.AwaitEvent("linked"));
    const std::unique_ptr<DdeClientProcess> linked = LinkedClient();

    constexpr int WarmUp = 50;
    constexpr int Polls = 1000;
    testing::ProcessFigures before;
    for (int poll = 0; poll < WarmUp + Polls; ++poll) {
        if (poll == WarmUp) {
            before = testing::CurrentProcessFigures();
        }
        // The tables are not kept here: only the server's memory is measured.
        server_.Publish(RecordOfPoll(poll));
        ServeMessagesUntil([] { return true; });
    }
    const testing::ProcessFigures after = testing::CurrentProcessFigures();
    const long long growth =
        static_cast<long long>(after.privateBytes) - static_cast<long long>(before.privateBytes);
    std::printf(
        "%d polls with a client that never acknowledges: private bytes %+lld (%.1f per "
        "poll); %s\n",
        Polls, growth, static_cast<double>(growth) / Polls, testing::FiguresText(after).c_str());
    // The heap grows in whole pages; a kilobyte kept per poll would be a megabyte.
    EXPECT_LT(growth, 256 * 1024);

    raw.SetEvent("done");
    const Records records = raw.Finish();
    ASSERT_EQ(Advised(records).size(), 1u);
    EXPECT_EQ(Advised(records)[0], Update(TableOfPoll(0)));
    linked->SetEvent("done");
    EXPECT_EQ(Advised(linked->Finish()).size(), static_cast<std::size_t>(WarmUp + Polls));
    EXPECT_TRUE(log_.Lines().empty());
}

// An acknowledgement that comes late brings the newest value at once; the
// values in between are never sent.
TEST_F(DdeServerDeadClients, ALateAcknowledgementBringsTheNewestValue) {
    DdeClientProcess raw;
    ASSERT_TRUE(raw.Start({"raw-connect",
                           "Tarnix",
                           "PTData",
                           "1",
                           "raw-acks",
                           "hold",
                           "raw-advise",
                           "Live",
                           "1",
                           "1",  //
                           "signal",
                           raw.Event("linked"),  //
                           "advised",
                           "1",
                           "signal",
                           raw.Event("first"),
                           "await",
                           raw.Event("published"),
                           "raw-ack",
                           "advised",
                           "2"}));
    ASSERT_TRUE(raw.AwaitEvent("linked"));
    Publish(1);
    ASSERT_TRUE(raw.AwaitEvent("first"));
    Publish(2);
    Publish(3);
    raw.SetEvent("published");
    const Records records = raw.Finish();
    EXPECT_EQ(Advised(records),
              (std::vector<std::string>{Update(TableOfPoll(1)), Update(TableOfPoll(3))}));
    EXPECT_EQ(records.back(), Ok("advised", "2"));
}

// A client that acknowledges each update before the next poll is sent every
// poll's.
TEST_F(DdeServerDeadClients, AClientThatAcknowledgesIsSentEveryPoll) {
    DdeClientProcess raw;
    ASSERT_TRUE(raw.Start({"raw-connect", "Tarnix",
                           "Readings",    "1",
                           "raw-advise",  "T17",
                           "13",          "1",
                           "signal",      raw.Event("linked"),  //
                           "advised",     "1",
                           "signal",      raw.Event("got 1"),  //
                           "advised",     "2",
                           "signal",      raw.Event("got 2"),  //
                           "advised",     "3"}));
    ASSERT_TRUE(raw.AwaitEvent("linked"));
    std::vector<std::string> expected;
    for (int poll = 1; poll <= 3; ++poll) {
        Publish(poll);
        expected.push_back(testing::Utf16(std::to_string(poll) + ".000"));
        if (poll < 3) {
            ASSERT_TRUE(raw.AwaitEvent("got " + std::to_string(poll)));
        }
    }
    EXPECT_EQ(Advised(raw.Finish()), expected);
}

TEST_F(DdeServerDeadClients, AKilledClientThatNeverAcknowledgedIsDroppedToo) {
    DdeClientProcess raw;
    ASSERT_TRUE(
        raw.Start({"raw-connect", "Tarnix", "Readings", "1", "raw-acks", "off", "raw-advise", "T17",
                   "1", "1",                       //
                   "signal", raw.Event("linked"),  //
                   "advised", "1", "signal", raw.Event("first"), "await", raw.Event("done")}));
    ASSERT_TRUE(raw.AwaitEvent("linked"));
    Publish(1);
    ASSERT_TRUE(raw.AwaitEvent("first"));
    Publish(2);
    raw.Kill();
    EXPECT_EQ(server_.Links().Count(), 1);
    Publish(3);
    EXPECT_EQ(server_.Links().Count(), 0);
    EXPECT_EQ(log_.Lines(),
              (std::vector<std::string>{
                  "Ended the DDE conversation on Readings of a client that is gone."}));
}

}  // namespace
}  // namespace tarnix
