// The time one poll's publication takes on the user-interface thread with DDE
// clients holding hot links, each client a program of its own; and the
// server's memory over many conversations and over many polls with a client
// that never acknowledges. Runs under Wine: prints its figures, asserts
// nothing.
//
//   publish_bench [time] [memory]     (both when neither is named)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "measurement/Readings.h"
#include "publish/DdeServer.h"
#include "station/MakePollRecord.h"
#include "support/DdeClientProcess.h"
#include "support/ProcessFigures.h"
#include "support/ReportedLines.h"

namespace {

constexpr int Publications = 200;

double Now() {
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// A plausible plant: most channels warm, some hot, a few open.
tarnix::Readings PlantReadings(int poll) {
    tarnix::Readings readings = tarnix::NoReadings();
    for (int n = 0; n < tarnix::ChannelCount; ++n) {
        if (n % 17 != 3) {
            readings[n] = 70.0 + (n * 37 % 900) + 0.001 * poll;
        }
    }
    return readings;
}

// What the poll hands the server, built as the poll builds it.
tarnix::PollRecord PlantPublication(int poll) {
    return tarnix::MakePollRecord({2024, 3, 7, 10, 0, 0}, PlantReadings(poll), '.');
}

long long PrivateBytes() {
    return static_cast<long long>(tarnix::testing::CurrentProcessFigures().privateBytes);
}

using Clients = std::vector<std::unique_ptr<tarnix::DdeClientProcess>>;

// Starts a client that opens a conversation on topic, links the items hot in
// CF_TEXT (and CF_UNICODETEXT when unicodeToo), and takes advises until told
// it is done and it has them all.
void StartClient(Clients& clients, const char* topic, const std::vector<std::string>& items,
                 bool unicodeToo, int publications) {
    auto client = std::make_unique<tarnix::DdeClientProcess>();
    std::vector<std::string> steps = {"connect", "Tarnix", topic};
    for (const std::string& item : items) {
        steps.insert(steps.end(), {"hot", item, "1"});
        if (unicodeToo) {
            steps.insert(steps.end(), {"hot", item, "13"});
        }
    }
    const std::size_t links = items.size() * (unicodeToo ? 2 : 1);
    steps.insert(steps.end(), {"signal", client->Event("linked"), "await", client->Event("done"),
                               "advised", std::to_string(links * publications)});
    client->Start(steps);
    // One after another: clients that all ask at once for a conversation are
    // not all answered under Wine, whose client side gives up early.
    if (!client->AwaitEvent("linked", 120000)) {
        std::printf("a client did not link\n");
    }
    clients.push_back(std::move(client));
}

// Times Publications publications with liveClients clients holding a hot link
// on "Live" each and one client holding readingLinks hot links on single
// readings (T0 ... T119 in CF_TEXT, then in CF_UNICODETEXT).
void Measure(tarnix::DdeServer& server, int liveClients, int readingLinks) {
    Clients clients;
    for (int k = 0; k < liveClients; ++k) {
        StartClient(clients, "PTData", {"Live"}, false, Publications);
    }
    if (readingLinks > 0) {
        std::vector<std::string> items;
        for (int n = 0; n < std::min(readingLinks, tarnix::ChannelCount); ++n) {
            items.push_back(tarnix::ChannelName(n));
        }
        StartClient(clients, "Readings", items, readingLinks > tarnix::ChannelCount, Publications);
    }
    std::vector<double> times;
    for (int poll = 0; poll < Publications; ++poll) {
        // Built outside the timing: the poll builds it together with its CSV row.
        const tarnix::PollRecord publication = PlantPublication(poll);
        const double start = Now();
        server.Publish(publication);
        times.push_back(Now() - start);
        // Between polls the message loop runs; let it.
        tarnix::ServeMessagesUntil([] { return true; });
    }

    int delivered = 0;
    for (auto& client : clients) {
        client->SetEvent("done");
    }
    for (auto& client : clients) {
        for (const tarnix::DdeRecord& record : client->Finish(300000)) {
            delivered += record.kind == "advise" && record.result == "data";
        }
    }
    tarnix::ServeMessagesUntil([&] { return server.Links().Count() == 0; });

    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) {
        sum += t;
    }
    const int links = liveClients + readingLinks;
    std::printf(
        "%3d Live + %3d reading hot links: Publish mean %7.3f ms, median %7.3f ms, max %7.3f ms,"
        " %6.1f us per link; %d of %d advises delivered\n",
        liveClients, readingLinks, 1e3 * sum / times.size(), 1e3 * times[times.size() / 2],
        1e3 * times.back(), links == 0 ? 0.0 : 1e6 * times[times.size() / 2] / links, delivered,
        links * Publications);
}

void MeasureTime(tarnix::DdeServer& server) {
    std::printf("Publish, %d publications of a plant's readings each\n", Publications);
    std::printf("The table alone:\n");
    for (int live : {0, 1, 10, 50}) {
        Measure(server, live, 0);
    }
    std::printf("Single readings beside 10 links on the table:\n");
    for (int readings : {30, 60, 120, 240}) {
        Measure(server, 10, readings);
    }
}

void PrintGrowth(const char* what, long long before, long long after, int count, const char* unit) {
    std::printf("  %-44s private bytes %+9lld, %8.2f per %s; now %s\n", what, after - before,
                static_cast<double>(after - before) / count, unit,
                tarnix::testing::FiguresText(tarnix::testing::CurrentProcessFigures()).c_str());
}

void MeasureMemory(tarnix::DdeServer& server) {
    std::printf("The server's memory\n");
    // Connecting and disconnecting, in rounds after a first one that lets the
    // heap settle.
    constexpr int Rounds = 4;
    constexpr int CyclesPerRound = 2500;
    tarnix::DdeClientProcess settle;
    settle.Start({"cycle", "500", "Tarnix", "PTData"});
    settle.Finish(600000);
    const long long cyclesStart = PrivateBytes();
    for (int round = 1; round <= Rounds; ++round) {
        const long long before = PrivateBytes();
        tarnix::DdeClientProcess client;
        client.Start({"cycle", std::to_string(CyclesPerRound), "Tarnix", "PTData"});
        const std::vector<tarnix::DdeRecord> records = client.Finish(1800000);
        tarnix::ServeMessagesUntil([&] { return server.Links().Count() == 0; });
        const std::string what = std::to_string(round * CyclesPerRound) +
                                 " connects and disconnects (" +
                                 (records.empty() ? "no result" : records[0].result) + ")";
        PrintGrowth(what.c_str(), before, PrivateBytes(), CyclesPerRound, "cycle");
    }
    PrintGrowth("all connects and disconnects", cyclesStart, PrivateBytes(),
                Rounds * CyclesPerRound, "cycle");

    // A client that asks to acknowledge every update and never does, beside
    // one that takes every update.
    constexpr int WarmUp = 50;
    constexpr int Polls = 1000;
    tarnix::DdeClientProcess silent;
    silent.Start({"raw-connect", "Tarnix", "PTData", "1", "raw-acks", "off",  //
                  "raw-advise", "Live", "1", "1", "signal", silent.Event("linked"), "await",
                  silent.Event("done")});
    if (!silent.AwaitEvent("linked")) {
        std::printf("a client did not link\n");
        return;
    }
    Clients taking;
    StartClient(taking, "PTData", {"Live"}, false, WarmUp + Polls);
    long long before = 0;
    for (int poll = 0; poll < WarmUp + Polls; ++poll) {
        if (poll == WarmUp) {
            before = PrivateBytes();
        }
        server.Publish(PlantPublication(poll));
        tarnix::ServeMessagesUntil([] { return true; });
    }
    PrintGrowth("1000 polls, a client never acknowledging", before, PrivateBytes(), Polls, "poll");
    silent.SetEvent("done");
    taking[0]->SetEvent("done");
    int silentAdvises = 0;
    for (const tarnix::DdeRecord& record : silent.Finish()) {
        silentAdvises += record.kind == "advise";
    }
    int takingAdvises = 0;
    for (const tarnix::DdeRecord& record : taking[0]->Finish(300000)) {
        takingAdvises += record.kind == "advise";
    }
    std::printf("  updates sent: %d to the client never acknowledging, %d of %d to the other\n",
                silentAdvises, takingAdvises, WarmUp + Polls);
}

}  // namespace

int main(int argc, char** argv) {
    bool time = argc == 1;
    bool memory = argc == 1;
    for (int k = 1; k < argc; ++k) {
        time = time || std::strcmp(argv[k], "time") == 0;
        memory = memory || std::strcmp(argv[k], "memory") == 0;
    }
    tarnix::testing::ReportedLines log;
    tarnix::DdeServer server(log);
    server.SetServiceName("Tarnix");
    if (time) {
        MeasureTime(server);
    }
    if (memory) {
        MeasureMemory(server);
    }
    for (const std::string& line : log.Lines()) {
        std::printf("event log: %s\n", line.c_str());
    }
    return 0;
}
