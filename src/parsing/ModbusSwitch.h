// The Modbus TCP server's switch: "/M=port" listens on every address of the
// computer, "/M=address:port" on one IPv4 address (the plant network's card, or
// 127.0.0.1). Without it nothing listens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnix {

struct ModbusEndpoint {
    // Dotted IPv4 address, "0.0.0.0" for every address.
    std::string address;
    std::uint16_t port = 0;

    // "port 502 of every address", "127.0.0.1 port 1502", as the event log says it.
    std::string Text() const;
};

struct ModbusSwitch {
    // None without the switch, or when its value is malformed.
    std::optional<ModbusEndpoint> endpoint;
    // One event-log line for a malformed value.
    std::optional<std::string> error;
};

// The last "/M=" (or "M=") argument: a port 1 … 65535 in decimal, alone or after
// four decimal numbers 0 … 255 separated by dots and a colon; nothing else,
// not even a blank.
ModbusSwitch ReadModbusSwitch(const std::vector<std::string>& arguments);

}  // namespace tarnix
