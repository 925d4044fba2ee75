// The whole program serving Modbus TCP to real clients started by the test:
// Debian's mbpoll, reading as a panel would, and pymodbus
// (modbus_clients.py), which compares every function with the rows of the
// same polls and tries what a careless or hostile client does, while the rows
// and the DDE item go on undisturbed.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/FreeLoopbackPort.h"
#include "support/LinuxClients.h"
#include "support/ProgramOutputs.h"

namespace tarnix::test {
namespace {

// Alarms the simulated board's readings are sure to raise: #0 (above 1000 °F)
// high, #1 (below 100 °F) low, #13 (no reading) sensor.
constexpr char ChannelFile[] =
    "Channel,Name,Low,High\r\n0,Hot,,100\r\n1,Cold,500,\r\n13,Open,,2500\r\n";
constexpr char ChannelLimits[] = "0:-:100,1:500:-,13:-:2500";

LinuxClientRun Mbpoll(int port, const std::string& type, int address, int count) {
    return RunLinuxClient(
        {"/usr/bin/mbpoll", "-m", "tcp", "-p", std::to_string(port), "-a", "1", "-0", "-1", "-t",
         type, "-B", "-r", std::to_string(address), "-c", std::to_string(count), "127.0.0.1"},
        60000);
}

LinuxClientRun ModbusClients(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"/usr/bin/python3", MODBUS_CLIENTS_SCRIPT};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunLinuxClient(command);
}

// The values mbpoll printed, "[12]: \t713" lines, in order; a negative 16-bit
// value is printed unsigned with its signed value after it: "32768 (-32768)".
std::vector<double> MbpollValues(const std::string& output) {
    std::vector<double> values;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t colon = line.find("]:");
        if (!line.empty() && line[0] == '[' && colon != std::string::npos) {
            const std::size_t bracket = line.find('(', colon);
            const char* value =
                line.c_str() + (bracket != std::string::npos ? bracket + 1 : colon + 2);
            // The system's atof reads no "nan".
            values.push_back(line.find("nan", colon) != std::string::npos ? std::nan("")
                                                                          : std::atof(value));
        }
    }
    return values;
}

// Whether some row's readings from channel first on are values, as tenths
// (rounded half away from zero) or as floats (to mbpoll's six digits).
bool SomeRowHolds(const std::vector<std::string>& rows, int first,
                  const std::vector<double>& values, bool tenths) {
    for (const std::string& row : rows) {
        const std::vector<std::string> fields = RowValues(row);
        bool all = fields.size() == 120;
        for (std::size_t k = 0; all && k < values.size(); ++k) {
            const std::string& text = fields[static_cast<std::size_t>(first) + k];
            if (text.empty()) {
                all = tenths ? values[k] == -32768 : std::isnan(values[k]);
            } else {
                const double reading = std::atof(text.c_str());
                all = tenths ? values[k] == std::round(reading * 10)
                             : std::fabs(values[k] - reading) <= 5e-6 * std::fabs(reading) + 1e-3;
            }
        }
        if (all) {
            return true;
        }
    }
    return false;
}

int CountLines(const std::vector<std::string>& lines, const std::string& text) {
    int count = 0;
    for (const std::string& line : lines) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// Waits until the event log has a line holding text.
std::vector<std::string> AwaitLogLine(TarnixProcess& tarnix, const std::string& text) {
    std::vector<std::string> lines;
    for (int k = 0; k < 50; ++k) {
        lines = EventLogLines(tarnix);
        if (CountLines(lines, text) > 0) {
            break;
        }
        Sleep(200);
    }
    return lines;
}

TEST(EndToEnd, ServesEveryPollToRealModbusClientsAsTheRowsHoldIt) {
    TempFolder folder;
    std::ofstream(folder.File("Tarnix channels.csv"), std::ios::binary) << ChannelFile;
    const int port = FreeLoopbackPort();
    const std::string listening =
        "Modbus TCP serves the readings on 127.0.0.1 port " + std::to_string(port) + ".";
    TarnixProcess tarnix("/I=1 /M=127.0.0.1:" + std::to_string(port), folder.Path());
    tarnix.WaitForStartUp();
    ASSERT_EQ(CountLines(AwaitLogLine(tarnix, listening), listening), 1);
    // A spreadsheet's link, held while the panels come and go. Under Wine, a
    // test's first DDE conversation after it started Unix programs (the
    // clients below) finds no server when an earlier test's program has run;
    // one opened before them works throughout.
    DdeConversation spreadsheet;
    ASSERT_TRUE(spreadsheet.Connected());

    // A panel's reads: the 120 tenths, and the 120 floats in two reads.
    const LinuxClientRun tenths = Mbpoll(port, "3", 0, 120);
    const LinuxClientRun floats = Mbpoll(port, "4:float", 1000, 60);
    const LinuxClientRun moreFloats = Mbpoll(port, "4:float", 1120, 60);
    Sleep(1500);
    const std::vector<std::string> rows = CsvRows(folder);
    ASSERT_EQ(tenths.exitCode, 0) << tenths.output;
    ASSERT_EQ(MbpollValues(tenths.output).size(), 120u) << tenths.output;
    EXPECT_TRUE(SomeRowHolds(rows, 0, MbpollValues(tenths.output), true)) << tenths.output;
    ASSERT_EQ(MbpollValues(floats.output).size(), 60u) << floats.output;
    EXPECT_TRUE(SomeRowHolds(rows, 0, MbpollValues(floats.output), false)) << floats.output;
    EXPECT_TRUE(SomeRowHolds(rows, 60, MbpollValues(moreFloats.output), false))
        << moreFloats.output;

    // Every function against the row of the same poll.
    const LinuxClientRun compared =
        ModbusClients({"compare", std::to_string(port), UnixPathOf(folder.Path()), ChannelLimits});
    EXPECT_EQ(compared.exitCode, 0) << compared.output;

    // Hostile and careless clients, while a DDE client reads the table.
    const std::size_t rowsBefore = CsvRows(folder).size();
    LinuxClientRun hostile;
    std::thread clients([&] { hostile = ModbusClients({"hostile", std::to_string(port)}); });
    int tables = 0;
    int refused = 0;
    for (int k = 0; k < 10; ++k) {
        const std::string table = spreadsheet.RequestLive();
        (TableValues(table).size() == 120 ? tables : refused) += 1;
        Sleep(300);
    }
    clients.join();
    EXPECT_EQ(hostile.exitCode, 0) << hostile.output;
    EXPECT_EQ(refused, 0);
    EXPECT_GT(tables, 0);
    Sleep(1500);
    // A row for every second the clients took.
    const std::vector<std::string> after = CsvRows(folder);
    std::set<std::string> seconds;
    for (std::size_t k = rowsBefore; k < after.size(); ++k) {
        seconds.insert(after[k].substr(0, 8));
    }
    EXPECT_EQ(seconds.size(), after.size() - rowsBefore) << "a second with two rows";
    EXPECT_GE(after.size() - rowsBefore, 3u);

    const std::vector<std::string> lines = EventLogLines(tarnix);
    EXPECT_EQ(CountLines(lines, "No poll"), 0);
    EXPECT_EQ(CountLines(lines,
                         "32 clients are connected, as many as are served; the client "
                         "silent longest is closed to make room for each new one."),
              1);
    // The incident's end comes a minute after the last client made room:
    // within the test or after it.
    const int ended = CountLines(lines,
                                 "no client has had to make room for 1 min 0 s; 1 client "
                                 "was closed to make room meanwhile.");
    EXPECT_LE(ended, 1);
    EXPECT_EQ(CountLines(lines, "Modbus"), 2 + ended) << "no line per client";
    EXPECT_EQ(tarnix.Close(), 0u);
}

TEST(EndToEnd, AMalformedModbusSwitchOrABusyPortIsOneLineAndTheProgramRunsOn) {
    {
        TempFolder folder;
        TarnixProcess tarnix("/I=1 /M=1.2.3.4:70000", folder.Path());
        tarnix.WaitForStartUp();
        Sleep(2000);
        const std::vector<std::string> lines = EventLogLines(tarnix);
        EXPECT_EQ(CountLines(lines,
                             "Error: Invalid Modbus TCP address \"1.2.3.4:70000\" on the "
                             "command line: give a port (/M=502) or an IPv4 address and "
                             "a port (/M=192.168.1.20:502). Modbus TCP is off."),
                  1);
        EXPECT_EQ(CountLines(lines, "Modbus"), 1);
        EXPECT_FALSE(CsvRows(folder).empty());
        EXPECT_EQ(tarnix.Close(), 0u);
    }
    {
        const int port = FreeLoopbackPort();
        const HeldLoopbackPort holder(port);
        ASSERT_TRUE(holder.Held());
        TempFolder folder;
        TarnixProcess tarnix("/I=1 /M=127.0.0.1:" + std::to_string(port), folder.Path());
        tarnix.WaitForStartUp();
        const std::string refused =
            "Modbus TCP cannot listen on 127.0.0.1 port " + std::to_string(port) + ": error";
        AwaitLogLine(tarnix, refused);
        Sleep(3000);
        const std::vector<std::string> lines = EventLogLines(tarnix);
        EXPECT_EQ(CountLines(lines, refused), 1);
        EXPECT_EQ(CountLines(lines, "It is tried again every minute."), 1);
        EXPECT_EQ(CountLines(lines, "Modbus"), 1);
        EXPECT_FALSE(CsvRows(folder).empty());
        EXPECT_EQ(tarnix.Close(), 0u);
    }
}

}  // namespace
}  // namespace tarnix::test
