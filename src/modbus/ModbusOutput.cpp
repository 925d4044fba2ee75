#include "modbus/ModbusOutput.h"

#include <utility>

#include "common/Exception.h"
#include "common/ProgramPath.h"
#include "common/WideText.h"
#include "parsing/ModbusSwitch.h"

namespace tarnix {

std::unique_ptr<ModbusOutput> ModbusOutput::Start(const std::vector<std::string>& arguments,
                                                  Reporter& reporter, Health health) {
    const ModbusSwitch modbusSwitch = ReadModbusSwitch(arguments);
    if (modbusSwitch.error) {
        reporter.Report(CodePageText(*modbusSwitch.error));
    }
    if (!modbusSwitch.endpoint) {
        return nullptr;
    }
    try {
        return std::make_unique<ModbusOutput>(*modbusSwitch.endpoint,
                                              std::make_unique<LibModbus>(ProgramFolder()),
                                              reporter, std::move(health));
    } catch (const Exception& e) {
        reporter.Report(e.Message());
        return nullptr;
    }
}

ModbusOutput::ModbusOutput(const ModbusEndpoint& endpoint, std::unique_ptr<LibModbus> library,
                           Reporter& reporter, Health health)
    : library_(std::move(library)),
      server_(endpoint, *library_),
      reporter_(reporter),
      health_(std::move(health)) {}

void ModbusOutput::Take(const PollRecord& poll, const std::array<AlarmKind, ChannelCount>& alarms,
                        bool again) {
    for (const std::string& line : server_.TakeLines()) {
        reporter_.Report(line);
    }
    if (!again) {
        ++polls_;
    }
    server_.Publish(MakeModbusImage(poll, alarms, polls_, ModbusStatusOf(poll, alarms, health_())));
}

}  // namespace tarnix
