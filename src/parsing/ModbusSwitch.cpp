#include "parsing/ModbusSwitch.h"

#include "parsing/CommandLine.h"
#include "parsing/SwitchText.h"

namespace tarnix {

namespace {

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
        result.error = "Error: Invalid Modbus TCP address" + QuotedValue(*value) +
                       " on the command line: give a port (/M=502) or an IPv4 address and a "
                       "port (/M=192.168.1.20:502). Modbus TCP is off.";
    }
    return result;
}

}  // namespace tarnix
