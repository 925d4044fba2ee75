/*
 * Pins what a Modbus client sees: how a poll is laid out in registers, and which requests get
 * values. A poll, its alarms, a 32-bit number and a status word go into one image, which the tests
 * read back by address. Requests are judged first by function, address and count, then from the
 * raw bytes of a frame. Addresses are written as plain numbers, so that a change to the map fails
 * here instead of moving along unseen.
 */
#include "modbus/ModbusRegisters.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "station/MakePollRecord.h"

namespace tarnix {
namespace {

std::uint16_t At(const ModbusImage& image, int address) {
    return image.registers[static_cast<std::size_t>(address)];
}

// Joins two registers, the lower address giving the high half: 0x44FB and 0x9000 make 2012.5. The
// high half is widened before the shift, which in a signed int could run into the sign bit.
float FloatAt(const ModbusImage& image, int address) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(At(image, address)) << 16 |
                                At(image, address + 1));
}

TEST(ModbusRegisters, TenthsAreRoundedHalfAwayFromZeroFromTheRowsThousandths) {
    const struct {
        MilliDegrees thousandths;
        std::int16_t tenths;
    } cases[] = {
        {71327, 713},       {71350, 714},
        {71349, 713},       {-71350, -714},
        {-71349, -713},     {0, 0},
        {-49, 0},           {-50, -1},
        {2499999, 25000},   {-450000, -4500},
        {3276749, 32767},   {4000000, 32767},
        {-4000000, -32767}, {NoMilliDegrees, NoTenths},
    };
    for (const auto& c : cases) {
        // Tenths come from the thousandths, not from the original reading. Values too large for 16
        // bits are held at 32767 or -32767, so a clamped reading is never -32768.
        EXPECT_EQ(TenthsOf(c.thousandths), c.tenths) << c.thousandths;
    }
}

TEST(ModbusRegisters, APollIsLaidOutAsTheMapSays) {
    Readings readings = NoReadings();
    readings[0] = 71.3274;   // written as 71.327
    readings[7] = -12.0005;  // written as -12.001
    readings[119] = 2012.5;
    const PollRecord poll = MakePollRecord(LocalTime{2026, 12, 17, 9, 5, 59}, readings, '.');
    // The braces set every channel to the zero kind, which register 2001 shows as 0; without them
    // the array would be indeterminate.
    std::array<AlarmKind, ChannelCount> alarms{};
    alarms[0] = AlarmKind::High;
    alarms[7] = AlarmKind::Low;
    alarms[8] = AlarmKind::Sensor;

    const ModbusImage image =
        MakeModbusImage(poll, alarms, 0x12345678u, HourlyFileWritten | AnyAlarm);

    EXPECT_EQ(static_cast<std::int16_t>(At(image, 0)), 713);
    EXPECT_EQ(static_cast<std::int16_t>(At(image, 7)), -120);
    EXPECT_EQ(static_cast<std::int16_t>(At(image, 1)), NoTenths);
    EXPECT_EQ(static_cast<std::int16_t>(At(image, 119)), 20125);
    // The float of the text the row holds, high word first.
    EXPECT_EQ(FloatAt(image, 1000), 71.327f);
    // Channel k's float starts at 1000 + 2 × k, so channel 7 is at 1014 and channel 119 at 1238.
    EXPECT_EQ(FloatAt(image, 1014), -12.001f);
    EXPECT_EQ(FloatAt(image, 1238), 2012.5f);
    EXPECT_TRUE(std::isnan(FloatAt(image, 1002)));
    EXPECT_EQ(At(image, 2000), 1);
    EXPECT_EQ(At(image, 2007), 2);
    EXPECT_EQ(At(image, 2008), 3);
    EXPECT_EQ(At(image, 2001), 0);
    // The inputs tell that there is an alarm but not its kind: the kinds 1, 2 and 3 would add up
    // to 6.
    EXPECT_EQ(image.alarmInputs[0] + image.alarmInputs[7] + image.alarmInputs[8], 3);
    EXPECT_EQ(image.alarmInputs[1], 0);
    const int time[] = {2026, 12, 17, 9, 5, 59};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(At(image, 3000 + k), time[k]);
    }
    EXPECT_EQ(At(image, 3006), 0x1234);
    EXPECT_EQ(At(image, 3007), 0x5678);
    // The status word goes in as handed over; nothing is added for the board, though the poll
    // holds readings.
    EXPECT_EQ(At(image, 3008), 0b1010);
}

// The status word: the board and the alarms from the poll, the hourly file
// and the historian from what the program says of them.
TEST(ModbusRegisters, TheStatusWordComesFromThePollAndTheHealthHandedIn) {
    PollRecord silent;
    silent.thousandths.fill(NoMilliDegrees);
    PollRecord read = silent;
    // One value on one channel is enough for the board to count as answering.
    read.thousandths[5] = 70'000;
    std::array<AlarmKind, ChannelCount> none{};
    std::array<AlarmKind, ChannelCount> one{};
    one[13] = AlarmKind::Sensor;
    const struct {
        const PollRecord& poll;
        const std::array<AlarmKind, ChannelCount>& alarms;
        ModbusHealth health;
        std::uint16_t status;
    } cases[] = {
        {silent, none, {false, false}, 0},
        {read, none, {false, false}, BoardAnswering},
        {silent, one, {true, false}, AnyAlarm | HourlyFileWritten},
        {read,
         one,
         {true, true},
         BoardAnswering | HourlyFileWritten | HistorianGettingThrough | AnyAlarm},
        {silent, none, {false, false, true}, AwaitingAcknowledgement},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModbusStatusOf(c.poll, c.alarms, c.health), c.status);
    }
}

TEST(ModbusRegisters, BeforeTheFirstPollThereIsNoReading) {
    const ModbusImage image = NoPollImage();
    for (int k = 0; k < ChannelCount; ++k) {
        EXPECT_EQ(static_cast<std::int16_t>(At(image, k)), NoTenths);
        EXPECT_TRUE(std::isnan(FloatAt(image, 1000 + 2 * k)));
    }
    // A year of 0 tells a client that there has been no poll, where a status of 0 could also mean
    // a silent board.
    EXPECT_EQ(At(image, 3000), 0);
    EXPECT_EQ(At(image, 3008), 0);
}

TEST(ModbusRegisters, OnlyReadsInsideTheMapAreAnswered) {
    using A = ModbusAnswer;
    // A range must lie within one block: 119 for 2 runs off the end of the tenths. Half a float,
    // 1239 for 1, is still answered. The limits are 125 registers and 2000 inputs, and the count
    // is judged before the address: 126 registers from 0 also run past the block, yet get
    // IllegalCount.
    const struct {
        int function, address, count;
        ModbusAnswer answer;
    } cases[] = {
        {4, 0, 120, A::Values},           {3, 0, 120, A::Values},
        {4, 1000, 125, A::Values},        {3, 1115, 125, A::Values},
        {4, 2000, 120, A::Values},        {4, 3000, 9, A::Values},
        {4, 3008, 1, A::Values},          {4, 1239, 1, A::Values},
        {2, 0, 120, A::Values},           {2, 119, 1, A::Values},
        {4, 119, 2, A::IllegalAddress},   {4, 120, 1, A::IllegalAddress},
        {4, 999, 2, A::IllegalAddress},   {3, 1239, 2, A::IllegalAddress},
        {4, 2119, 2, A::IllegalAddress},  {4, 3009, 1, A::IllegalAddress},
        {4, 3000, 10, A::IllegalAddress}, {4, 65535, 1, A::IllegalAddress},
        {2, 120, 1, A::IllegalAddress},   {2, 0, 121, A::IllegalAddress},
        {4, 0, 126, A::IllegalCount},     {3, 1000, 0, A::IllegalCount},
        {2, 0, 2001, A::IllegalCount},    {2, 0, 0, A::IllegalCount},
        {1, 0, 1, A::IllegalFunction},    {5, 0, 1, A::IllegalFunction},
        {6, 0, 1, A::IllegalFunction},    {15, 0, 1, A::IllegalFunction},
        {16, 0, 1, A::IllegalFunction},   {22, 0, 1, A::IllegalFunction},
        {23, 0, 1, A::IllegalFunction},   {43, 0, 1, A::IllegalFunction},
        {0, 0, 1, A::IllegalFunction},    {0x84, 0, 1, A::IllegalFunction},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            AnswerOf(static_cast<std::uint8_t>(c.function), static_cast<std::uint16_t>(c.address),
                     static_cast<std::uint16_t>(c.count)),
            c.answer)
            << "function " << c.function << " at " << c.address << " for " << c.count;
    }
}

// The PDU's length comes from the header whatever the function, so that a
// request libmodbus does not know is read whole and refused, not half-read.
TEST(ModbusFrame, APdusLengthComesFromTheHeaderAlone) {
    // The length field counts the unit id along with the PDU, so a field of 6 leaves 5 bytes. A
    // result of 0 means the header is refused. The text request fails on its protocol field, which
    // has to be zero.
    const struct {
        std::uint8_t header[MbapHeaderLength];
        int pduLength;
    } cases[] = {
        {{0x12, 0x34, 0, 0, 0, 6, 1}, 5},
        {{0, 1, 0, 0, 0, 5, 0xFF}, 4},   // function 43's device identification
        {{0, 1, 0, 0, 0, 2, 1}, 1},      // a function code alone
        {{0, 1, 0, 0, 0, 254, 1}, 253},  // the longest frame
        {{0, 1, 0, 0, 0, 255, 1}, 0},    // longer than a frame holds
        {{0, 1, 0, 0, 0x7F, 0xFF, 1}, 0},
        {{0, 1, 0, 0, 0, 1, 1}, 0},  // a unit id and no function
        {{0, 1, 0, 0, 0, 0, 1}, 0},
        {{0, 1, 0, 1, 0, 6, 1}, 0},  // another protocol
        {{'G', 'E', 'T', ' ', '/', ' ', 'H'}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PduLengthAfter(c.header), c.pduLength)
            << "length field " << (c.header[4] << 8 | c.header[5]) << ", protocol "
            << (c.header[2] << 8 | c.header[3]);
    }
}

// Every function code from 0 to 127 is answered; only the three reads with an
// address and a count get values.
TEST(ModbusFrame, EveryFunctionCodeHasItsAnswer) {
    for (int function = 0; function < 256; ++function) {
        // These bytes ask for one item at address 0, which is inside the map for all three reads,
        // so the function code alone decides.
        const std::uint8_t read[] = {static_cast<std::uint8_t>(function), 0, 0, 0, 1};
        // In Modbus the top bit of the function code marks an exception reply, so such a PDU is no
        // request to answer.
        const ModbusAnswer expected = function >= 0x80 ? ModbusAnswer::NotARequest
                                      : function >= 2 && function <= 4
                                          ? ModbusAnswer::Values
                                          : ModbusAnswer::IllegalFunction;
        EXPECT_EQ(AnswerOfPdu(read, 5), expected) << "function " << function;
    }
    const struct {
        std::vector<std::uint8_t> pdu;
        ModbusAnswer answer;
    } cases[] = {
        {{43, 0x0E, 1, 0}, ModbusAnswer::IllegalFunction},       // read device identification
        {{8, 0, 0, 0x12, 0x34}, ModbusAnswer::IllegalFunction},  // diagnostics: echo
        {{17}, ModbusAnswer::IllegalFunction},                   // report server id
        {{3}, ModbusAnswer::IllegalCount},
        {{3, 0, 0, 0}, ModbusAnswer::IllegalCount},
        {{4, 0, 0, 0, 1, 0}, ModbusAnswer::IllegalCount},
        {{4, 0, 120, 0, 1}, ModbusAnswer::IllegalAddress},
        {{0x84, 2}, ModbusAnswer::NotARequest},
    };
    for (const auto& c : cases) {
        // A read must be exactly five bytes long; a shorter or longer one is refused as a bad
        // count. A function that is not served is refused whatever its length.
        EXPECT_EQ(AnswerOfPdu(c.pdu.data(), static_cast<int>(c.pdu.size())), c.answer)
            << "function " << int(c.pdu[0]) << " with " << c.pdu.size() << " bytes";
    }
}

}  // namespace
}  // namespace tarnix
