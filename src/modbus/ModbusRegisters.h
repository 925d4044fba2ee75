// What the Modbus TCP server answers: one poll laid out as registers a PLC
// programmer can use at once, the same in the input registers (function 4) and
// the holding registers (function 3):
//   0 … 119     each channel's reading in tenths of °F, a signed 16-bit
//               integer, -32768 without a reading;
//   1000 … 1239 each reading as a 32-bit IEEE float, high word first, NaN
//               without one;
//   2000 … 2119 each channel's alarm: 0 none, 1 high, 2 low, 3 sensor;
//   3000 … 3005 the poll's local year, month, day, hour, minute, second;
//   3006 … 3007 the poll counter, high word first, one more every poll;
//   3008        the status word (ModbusStatusBit).
// Discrete inputs (function 2) 0 … 119 say whether each channel is in alarm.
// Nothing else is in the map, and nothing in it can be written.
#pragma once

#include <array>
#include <cstdint>

#include "channels/ChannelAlarms.h"
#include "measurement/PollRecord.h"

namespace tarnix {

constexpr std::uint16_t TenthsRegisters = 0;
constexpr std::uint16_t FloatRegisters = 1000;
constexpr std::uint16_t AlarmRegisters = 2000;
constexpr std::uint16_t PollTimeRegisters = 3000;
constexpr std::uint16_t PollCounterRegisters = 3006;
constexpr std::uint16_t StatusRegister = 3008;
// From address 0 to the status word, holes included.
constexpr int RegisterSpan = StatusRegister + 1;

// The tenths register of a channel without a reading.
constexpr std::int16_t NoTenths = INT16_MIN;

enum ModbusStatusBit : std::uint16_t {
    // The poll's scan came from the board: at least one channel has a reading.
    BoardAnswering = 1 << 0,
    // The poll's row is in the hourly file.
    HourlyFileWritten = 1 << 1,
    // The historian takes the polls sent to it (never set without one).
    HistorianGettingThrough = 1 << 2,
    // A channel is in alarm.
    AnyAlarm = 1 << 3,
    // An alarm or failure waits to be acknowledged.
    AwaitingAcknowledgement = 1 << 4,
};

// What the program tells the server of the outputs beside it, at each poll.
struct ModbusHealth {
    // The last poll's row is in the hourly file.
    bool hourlyFileWritten = false;
    // The historian takes the polls sent to it.
    bool historianGettingThrough = false;
    // An alarm or failure waits to be acknowledged.
    bool unacknowledged = false;
};

// The status word of poll: from its readings and alarms, and health.
std::uint16_t ModbusStatusOf(const PollRecord& poll,
                             const std::array<AlarmKind, ChannelCount>& alarms,
                             const ModbusHealth& health);

// One poll's registers and discrete inputs, as every request between two polls
// is answered from.
struct ModbusImage {
    // Index = register address; the map's holes stay 0 and are never served.
    std::array<std::uint16_t, RegisterSpan> registers{};
    // 1 where the channel is in alarm.
    std::array<std::uint8_t, ChannelCount> alarmInputs{};
};

// The registers before the first poll: no readings, no alarms, time and
// counter 0, no status bit.
ModbusImage NoPollImage();

// The registers of poll, its channels' alarms, the polls counted so far (this
// one included) and the status bits.
ModbusImage MakeModbusImage(const PollRecord& poll,
                            const std::array<AlarmKind, ChannelCount>& alarms,
                            std::uint32_t pollCounter, std::uint16_t status);

// A reading's tenths register, rounded half away from zero from the
// thousandths the CSV row writes.
std::int16_t TenthsOf(MilliDegrees reading);

// How the server answers a request, by its function, first address and count:
// with the values, or with one of Modbus's exceptions.
enum class ModbusAnswer {
    Values,
    // Exception 1: a write, or any function but 2, 3 and 4.
    IllegalFunction,
    // Exception 2: an address of the request is outside the map.
    IllegalAddress,
    // Exception 3: no values, more than one request may ask for, or a read
    // whose data is not an address and a count.
    IllegalCount,
    // No answer: a function code from 128 on is an exception's, never a
    // request's; the client is closed.
    NotARequest,
};
ModbusAnswer AnswerOf(std::uint8_t function, std::uint16_t address, std::uint16_t count);

// A Modbus TCP request: a 7-byte MBAP header (transaction id, protocol id 0,
// the length of what follows that field, unit id), then the PDU: the function
// code and its data, at most 253 bytes.
constexpr int MbapHeaderLength = 7;
constexpr int MostPduBytes = 253;

// How many PDU bytes follow this header, read from its length field whatever
// the function; 0 when it is not a Modbus TCP request's header (another
// protocol id, no function code, or more than a frame holds).
int PduLengthAfter(const std::uint8_t (&header)[MbapHeaderLength]);

// How the server answers a whole PDU of length bytes (at least the function
// code): a read of 2, 3 or 4 by its address and count, any other function 1.
ModbusAnswer AnswerOfPdu(const std::uint8_t* pdu, int length);

}  // namespace tarnix
