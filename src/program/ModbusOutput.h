// The Modbus TCP server as one of the poll's outputs: started when the
// command line asks for it, and every poll laid out as its registers with the
// poll's alarms and state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Reporter.h"
#include "modbus/LibModbus.h"
#include "modbus/ModbusServer.h"

namespace tarnix {

class ModbusOutput {
public:
    // Null without "/M=", or when it is malformed or libmodbus cannot be
    // loaded (the reporter is told).
    static std::unique_ptr<ModbusOutput> Start(const std::vector<std::string>& arguments,
                                               Reporter& reporter);

    ModbusOutput(const ModbusEndpoint& endpoint, std::unique_ptr<LibModbus> library);

    // The server's lines since the last poll to the reporter, and this poll's
    // registers to the server.
    void Take(const PollRecord& poll, const std::array<AlarmKind, ChannelCount>& alarms,
              std::uint16_t status, Reporter& reporter);

private:
    std::unique_ptr<LibModbus> library_;
    ModbusServer server_;
    std::uint32_t polls_ = 0;
};

}  // namespace tarnix
