// The time one PublishTable takes on the user-interface thread with 0, 1, 10 and
// 50 DDE clients holding hot links, each a program of its own. Runs under Wine:
// prints its figures, asserts nothing.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "measurement/Readings.h"
#include "publish/DdeServer.h"
#include "publish/DdeTable.h"
#include "support/DdeClientProcess.h"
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

void Measure(tarnix::DdeServer& server, int clientCount) {
    std::vector<std::unique_ptr<tarnix::DdeClientProcess>> clients;
    const std::string advised = std::to_string(Publications);
    for (int k = 0; k < clientCount; ++k) {
        auto client = std::make_unique<tarnix::DdeClientProcess>();
        client->Start({"connect", "Tarnix", "PTData", "hot", "Live", "1",  //
                       "signal", client->Event("linked"), "await", client->Event("done"), "advised",
                       advised});
        clients.push_back(std::move(client));
    }
    for (auto& client : clients) {
        if (!client->AwaitEvent("linked")) {
            std::printf("a client did not link\n");
            return;
        }
    }

    std::vector<double> times;
    for (int poll = 0; poll < Publications; ++poll) {
        // Built outside the timing: the poll builds the table together with
        // its CSV row.
        const std::string table = tarnix::DdeTableText(PlantReadings(poll), '.');
        const double start = Now();
        server.PublishTable(table);
        times.push_back(Now() - start);
        // Between polls the message loop runs; let it.
        tarnix::ServeMessagesUntil([] { return true; });
    }

    int delivered = 0;
    for (auto& client : clients) {
        client->SetEvent("done");
    }
    for (auto& client : clients) {
        for (const tarnix::DdeRecord& record : client->Finish()) {
            delivered += record.kind == "advise" && record.result == "data";
        }
    }
    tarnix::ServeMessagesUntil([&] { return server.Links().Count() == 0; });

    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) {
        sum += t;
    }
    std::printf(
        "%3d hot links: PublishTable mean %8.3f ms, median %8.3f ms, max %8.3f ms;"
        " %d of %d advises delivered\n",
        clientCount, 1e3 * sum / times.size(), 1e3 * times[times.size() / 2], 1e3 * times.back(),
        delivered, clientCount * Publications);
}

}  // namespace

// Client counts may be given on the command line; 0 1 10 50 by default.
int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int k = 1; k < argc; ++k) {
        counts.push_back(std::atoi(argv[k]));
    }
    if (counts.empty()) {
        counts = {0, 1, 10, 50};
    }
    tarnix::testing::ReportedLines log;
    tarnix::DdeServer server(log);
    server.SetServiceName("Tarnix");
    std::printf("PublishTable, %d publications of the 121-line table each\n", Publications);
    for (int clients : counts) {
        Measure(server, clients);
    }
    return 0;
}
