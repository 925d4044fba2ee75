#include "program/ModbusOutput.h"

#include "common/Exception.h"
#include "common/ProgramPath.h"
#include "common/WideText.h"
#include "parsing/ModbusSwitch.h"

namespace tarnix {

std::unique_ptr<ModbusOutput> ModbusOutput::Start(const std::vector<std::string>& arguments,
                                                  Reporter& reporter) {
    const ModbusSwitch modbusSwitch = ReadModbusSwitch(arguments);
    if (modbusSwitch.error) {
        reporter.Report(CodePageText(*modbusSwitch.error));
    }
    if (!modbusSwitch.endpoint) {
        return nullptr;
    }
    try {
        return std::make_unique<ModbusOutput>(*modbusSwitch.endpoint,
                                              std::make_unique<LibModbus>(ProgramFolder()));
    } catch (const Exception& e) {
        reporter.Report(e.Message());
        return nullptr;
    }
}

ModbusOutput::ModbusOutput(const ModbusEndpoint& endpoint, std::unique_ptr<LibModbus> library)
    : library_(std::move(library)), server_(endpoint, *library_) {}

void ModbusOutput::Take(const PollRecord& poll, const std::array<AlarmKind, ChannelCount>& alarms,
                        std::uint16_t status, Reporter& reporter) {
    for (const std::string& line : server_.TakeLines()) {
        reporter.Report(line);
    }
    server_.Publish(MakeModbusImage(poll, alarms, ++polls_, status));
}

}  // namespace tarnix
