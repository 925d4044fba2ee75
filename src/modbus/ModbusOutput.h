// The Modbus TCP server as one of the poll's outputs: started when the
// command line asks for it, and every poll laid out as its registers with the
// poll's alarms and the state of the outputs beside it, as the program tells it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Reporter.h"
#include "modbus/LibModbus.h"
#include "modbus/ModbusRegisters.h"
#include "modbus/ModbusServer.h"

namespace tarnix {

class ModbusOutput {
public:
    // The state of the outputs beside the server, asked at each poll.
    using Health = std::function<ModbusHealth()>;

    // Null without "/M=", or when it is malformed or libmodbus cannot be
    // loaded (the reporter is told). The reporter must outlive the output.
    static std::unique_ptr<ModbusOutput> Start(const std::vector<std::string>& arguments,
                                               Reporter& reporter, Health health);

    ModbusOutput(const ModbusEndpoint& endpoint, std::unique_ptr<LibModbus> library,
                 Reporter& reporter, Health health);

    // The server's lines since the last poll to the reporter, and poll's
    // registers with its alarms to the server. again: the poll taken before,
    // its alarms judged anew; it is not counted twice.
    void Take(const PollRecord& poll, const std::array<AlarmKind, ChannelCount>& alarms,
              bool again);

private:
    std::unique_ptr<LibModbus> library_;
    ModbusServer server_;
    Reporter& reporter_;
    Health health_;
    std::uint32_t polls_ = 0;
};

}  // namespace tarnix
