#include "parsing/ModbusSwitch.h"

#include <algorithm>

#include "parsing/CommandLine.h"

namespace tarnix {

namespace {

// Decimal digits only, at most most, no sign; none otherwise.
std::optional<unsigned> DecimalNumber(const std::string& text, unsigned most) {
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const unsigned value = static_cast<unsigned>(std::stoul(text));
    if (value > most) {
        return std::nullopt;
    }
    return value;
}

bool IsDottedAddress(const std::string& text) {
    std::size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = part < 3 ? text.find('.', start) : text.size();
        if (dot == std::string::npos || dot - start > 3 ||
            !DecimalNumber(text.substr(start, dot - start), 255)) {
            return false;
        }
        start = dot + 1;
    }
    return true;
}

std::optional<ModbusEndpoint> ParseEndpoint(const std::string& value) {
    const std::size_t colon = value.find(':');
    ModbusEndpoint endpoint;
    endpoint.address = colon == std::string::npos ? "0.0.0.0" : value.substr(0, colon);
    const std::optional<unsigned> port =
        DecimalNumber(colon == std::string::npos ? value : value.substr(colon + 1), 65535);
    if (!port || *port == 0 || !IsDottedAddress(endpoint.address)) {
        return std::nullopt;
    }
    endpoint.port = static_cast<std::uint16_t>(*port);
    return endpoint;
}

// The value as the event log quotes it: printable and short, or not at all.
std::string Quoted(const std::string& value) {
    const bool printable = std::all_of(value.begin(), value.end(), [](char c) {
        return static_cast<unsigned char>(c) >= ' ' && c != 0x7F;
    });
    return printable && value.size() <= 64 ? " \"" + value + "\"" : "";
}

}  // namespace

std::string ModbusEndpoint::Text() const {
    const std::string portText = "port " + std::to_string(port);
    return address == "0.0.0.0" ? portText + " of every address" : address + " " + portText;
}

ModbusSwitch ReadModbusSwitch(const std::vector<std::string>& arguments) {
    ModbusSwitch result;
    const std::optional<std::string> value = SwitchValue(arguments, "M");
    if (!value) {
        return result;
    }
    result.endpoint = ParseEndpoint(*value);
    if (!result.endpoint) {
        result.error = "Error: Invalid Modbus TCP address" + Quoted(*value) +
                       " on the command line: give a port (/M=502) or an IPv4 address and a "
                       "port (/M=192.168.1.20:502). Modbus TCP is off.";
    }
    return result;
}

}  // namespace tarnix
