// The Modbus TCP server under a plant's worth of panels, run by hand under
// Wine beside tarnix.exe and libmodbus.dll:
//   scripts/wine-exec build/win64/modbus_bench.exe
// 32 clients (pymodbus, tests/e2e/modbus_clients.py) each read all 120 floats
// ten times a second for a minute: first against a server in this process,
// timing what a poll costs the window's thread (the registers made and handed
// over) with and without them; then against tarnix.exe polling every second,
// counting the seconds without a row. Prints the answer times the clients saw.
#include <winsock2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/ProgramPath.h"
#include "modbus/LibModbus.h"
#include "modbus/ModbusServer.h"
#include "station/MakePollRecord.h"
#include "support/FreeLoopbackPort.h"
#include "support/LinuxClients.h"
#include "support/ProgramOutputs.h"

namespace {

using namespace tarnix;
using Clock = std::chrono::steady_clock;

constexpr int Clients = 32;
constexpr int LoadSeconds = 60;

test::LinuxClientRun Load(int port) {
    return test::RunLinuxClient({"/usr/bin/python3", MODBUS_CLIENTS_SCRIPT, "load",
                                 std::to_string(port), std::to_string(Clients),
                                 std::to_string(LoadSeconds)});
}

// Polls handed to the server every 100 ms for seconds: the median and the
// slowest in microseconds.
void TimePolls(ModbusServer& server, int seconds, const char* what) {
    Readings readings = NoReadings();
    std::vector<double> costs;
    const std::array<AlarmKind, ChannelCount> alarms{};
    for (int poll = 0; poll < seconds * 10; ++poll) {
        for (int k = 0; k < ChannelCount; ++k) {
            readings[static_cast<std::size_t>(k)] = 70.0 + k * 10.123 + (poll * 37 + k) % 50;
        }
        const PollRecord record =
            MakePollRecord(LocalTime{2026, 12, 17, 9, 0, poll % 60}, readings, '.');
        const auto start = Clock::now();
        server.Publish(MakeModbusImage(record, alarms, static_cast<std::uint32_t>(poll), 3));
        costs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        Sleep(100);
    }
    std::sort(costs.begin(), costs.end());
    std::printf("a poll's registers made and handed over, %s: median %.1f us, slowest %.1f us\n",
                what, costs[costs.size() / 2], costs.back());
}

void InProcess() {
    const LibModbus library(ProgramFolder());
    const int port = test::FreeLoopbackPort();
    ModbusServer server({"127.0.0.1", static_cast<std::uint16_t>(port)}, library);
    Sleep(500);
    TimePolls(server, 10, "without clients");
    test::LinuxClientRun load;
    std::thread clients([&] { load = Load(port); });
    Sleep(3000);  // all connected
    TimePolls(server, LoadSeconds - 10, "with 32 clients reading");
    clients.join();
    std::printf("server in this process: %s", load.output.c_str());
}

void WholeProgram() {
    test::TempFolder folder;
    const int port = test::FreeLoopbackPort();
    test::TarnixProcess tarnix("/I=1 /M=127.0.0.1:" + std::to_string(port), folder.Path());
    tarnix.WaitForStartUp();
    Sleep(2000);
    const std::size_t before = test::CsvRows(folder).size();
    const auto start = Clock::now();
    const test::LinuxClientRun load = Load(port);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::vector<std::string> rows = test::CsvRows(folder);
    std::set<std::string> times;
    for (std::size_t k = before; k < rows.size(); ++k) {
        times.insert(rows[k].substr(0, 8));
    }
    int late = 0;
    for (const std::string& line : test::EventLogLines(tarnix)) {
        late += line.find("No poll") != std::string::npos ? 1 : 0;
    }
    std::printf("tarnix.exe at /I=1: %s", load.output.c_str());
    std::printf("%zu rows in %.1f s of load, %zu distinct seconds, %d \"No poll\" lines\n",
                rows.size() - before, seconds, times.size(), late);
    tarnix.Close();
}

}  // namespace

int main() {
    InProcess();
    WholeProgram();
    return 0;
}
