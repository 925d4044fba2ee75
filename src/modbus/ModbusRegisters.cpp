#include "modbus/ModbusRegisters.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>

namespace tarnix {

namespace {

// Modbus's function codes the server reads, and the most values one read may
// ask for.
constexpr std::uint8_t ReadDiscreteInputs = 2;
constexpr std::uint8_t ReadHoldingRegisters = 3;
constexpr std::uint8_t ReadInputRegisters = 4;
constexpr int MostRegistersRead = 125;
constexpr int MostInputsRead = 2000;

struct Block {
    int first;
    int count;
};
constexpr Block RegisterBlocks[] = {{TenthsRegisters, ChannelCount},
                                    {FloatRegisters, 2 * ChannelCount},
                                    {AlarmRegisters, ChannelCount},
                                    {PollTimeRegisters, RegisterSpan - PollTimeRegisters}};

bool WithinOneBlock(std::uint16_t address, int count) {
    for (const Block& block : RegisterBlocks) {
        if (address >= block.first && address + count <= block.first + block.count) {
            return true;
        }
    }
    return false;
}

void PutLong(ModbusImage& image, int address, std::uint32_t value) {
    image.registers[static_cast<std::size_t>(address)] = static_cast<std::uint16_t>(value >> 16);
    image.registers[static_cast<std::size_t>(address) + 1] = static_cast<std::uint16_t>(value);
}

void PutReadings(ModbusImage& image, const MilliReadings& readings) {
    for (int k = 0; k < ChannelCount; ++k) {
        const MilliDegrees reading = readings[static_cast<std::size_t>(k)];
        image.registers[static_cast<std::size_t>(TenthsRegisters + k)] =
            static_cast<std::uint16_t>(TenthsOf(reading));
        const float value = reading == NoMilliDegrees ? std::numeric_limits<float>::quiet_NaN()
                                                      : static_cast<float>(reading / 1000.0);
        PutLong(image, FloatRegisters + 2 * k, std::bit_cast<std::uint32_t>(value));
    }
}

}  // namespace

std::int16_t TenthsOf(MilliDegrees reading) {
    if (reading == NoMilliDegrees) {
        return NoTenths;
    }
    const int tenths = (std::abs(reading) + 50) / 100;
    const int rounded = reading < 0 ? -tenths : tenths;
    // Beyond ±3276.7 °F only where a reading is already out of any sensor's
    // range; the marker stays reserved for no reading.
    if (rounded > INT16_MAX) {
        return INT16_MAX;
    }
    return static_cast<std::int16_t>(rounded <= NoTenths ? NoTenths + 1 : rounded);
}

std::uint16_t ModbusStatusOf(const PollRecord& poll,
                             const std::array<AlarmKind, ChannelCount>& alarms,
                             const ModbusHealth& health) {
    const bool anyReading = std::any_of(poll.thousandths.begin(), poll.thousandths.end(),
                                        [](MilliDegrees t) { return t != NoMilliDegrees; });
    const bool anyAlarm = std::any_of(alarms.begin(), alarms.end(),
                                      [](AlarmKind kind) { return kind != AlarmKind::None; });
    std::uint16_t status = 0;
    status |= anyReading ? BoardAnswering : 0;
    status |= health.hourlyFileWritten ? HourlyFileWritten : 0;
    status |= health.historianGettingThrough ? HistorianGettingThrough : 0;
    status |= anyAlarm ? AnyAlarm : 0;
    status |= health.unacknowledged ? AwaitingAcknowledgement : 0;
    return status;
}

ModbusImage NoPollImage() {
    ModbusImage image;
    MilliReadings none;
    none.fill(NoMilliDegrees);
    PutReadings(image, none);
    return image;
}

ModbusImage MakeModbusImage(const PollRecord& poll,
                            const std::array<AlarmKind, ChannelCount>& alarms,
                            std::uint32_t pollCounter, std::uint16_t status) {
    ModbusImage image;
    PutReadings(image, poll.thousandths);
    for (int k = 0; k < ChannelCount; ++k) {
        const auto kind = static_cast<std::uint16_t>(alarms[static_cast<std::size_t>(k)]);
        image.registers[static_cast<std::size_t>(AlarmRegisters + k)] = kind;
        image.alarmInputs[static_cast<std::size_t>(k)] = kind != 0 ? 1 : 0;
    }
    const LocalTime& t = poll.time;
    int address = PollTimeRegisters;
    for (const int part : {t.year, t.month, t.day, t.hour, t.minute, t.second}) {
        image.registers[static_cast<std::size_t>(address++)] = static_cast<std::uint16_t>(part);
    }
    PutLong(image, PollCounterRegisters, pollCounter);
    image.registers[StatusRegister] = status;
    return image;
}

ModbusAnswer AnswerOf(std::uint8_t function, std::uint16_t address, std::uint16_t count) {
    switch (function) {
        case ReadDiscreteInputs:
            if (count < 1 || count > MostInputsRead) {
                return ModbusAnswer::IllegalCount;
            }
            return address + count <= ChannelCount ? ModbusAnswer::Values
                                                   : ModbusAnswer::IllegalAddress;
        case ReadHoldingRegisters:
        case ReadInputRegisters:
            if (count < 1 || count > MostRegistersRead) {
                return ModbusAnswer::IllegalCount;
            }
            return WithinOneBlock(address, count) ? ModbusAnswer::Values
                                                  : ModbusAnswer::IllegalAddress;
        default:
            return ModbusAnswer::IllegalFunction;
    }
}

int PduLengthAfter(const std::uint8_t (&header)[MbapHeaderLength]) {
    const int protocol = header[2] << 8 | header[3];
    // The length counts the unit id too.
    const int following = header[4] << 8 | header[5];
    if (protocol != 0 || following < 2 || following - 1 > MostPduBytes) {
        return 0;
    }
    return following - 1;
}

ModbusAnswer AnswerOfPdu(const std::uint8_t* pdu, int length) {
    const std::uint8_t function = pdu[0];
    if (function >= 0x80) {
        return ModbusAnswer::NotARequest;
    }
    if (function != ReadDiscreteInputs && function != ReadHoldingRegisters &&
        function != ReadInputRegisters) {
        return ModbusAnswer::IllegalFunction;
    }
    // A read's data is its first address and its count, nothing more.
    if (length != 5) {
        return ModbusAnswer::IllegalCount;
    }
    return AnswerOf(function, static_cast<std::uint16_t>(pdu[1] << 8 | pdu[2]),
                    static_cast<std::uint16_t>(pdu[3] << 8 | pdu[4]));
}

}  // namespace tarnix
