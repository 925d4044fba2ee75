// Feeds arbitrary argument lists (NUL-separated) to the command-line reader:
// it never crashes, the interval box ends up holding "10" or a valid number,
// and every complaint is one event-log line of the one form. The Modbus TCP
// switch read from the same list gives a port and a dotted address, or one
// line and none.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Exception.h"
#include "parsing/CommandLine.h"
#include "parsing/IntegerText.h"
#include "parsing/ModbusSwitch.h"

namespace {

bool IsComplaint(const std::string& line) {
    const std::string head = "Error: Invalid interval \"";
    const std::string tail = "\" on the command line.";
    return line.size() >= head.size() + tail.size() && line.compare(0, head.size(), head) == 0 &&
           line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }

    const tarnix::CommandLineInterval result = tarnix::ReadCommandLine(arguments, "10");
    if (result.errors.size() > arguments.size()) {
        __builtin_trap();
    }
    for (const std::string& line : result.errors) {
        if (!IsComplaint(line)) {
            __builtin_trap();
        }
    }
    try {
        (void)tarnix::TextToInteger(result.intervalText);
    } catch (const tarnix::ConvertError&) {
        __builtin_trap();  // the box never keeps a text that is not a number
    }

    const tarnix::ModbusSwitch modbus = tarnix::ReadModbusSwitch(arguments);
    if (modbus.endpoint && modbus.error) {
        __builtin_trap();
    }
    if (modbus.endpoint) {
        const std::string& address = modbus.endpoint->address;
        if (modbus.endpoint->port == 0 || address.size() > 15 ||
            address.find_first_not_of("0123456789.") != std::string::npos) {
            __builtin_trap();
        }
    }
    return 0;
}
