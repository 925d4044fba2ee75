#include "parsing/ModbusSwitch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnix {
namespace {

TEST(ModbusSwitch, ReadsAPortOrAnAddressAndAPort) {
    const struct {
        std::vector<std::string> arguments;
        const char* address;
        int port;
        const char* text;
    } cases[] = {
        {{"/M=502"}, "0.0.0.0", 502, "port 502 of every address"},
        {{"M=1502"}, "0.0.0.0", 1502, "port 1502 of every address"},
        {{"/M=127.0.0.1:65535"}, "127.0.0.1", 65535, "127.0.0.1 port 65535"},
        {{"/M=192.168.001.20:1"}, "192.168.001.20", 1, "192.168.001.20 port 1"},
        // The last one counts, as with every switch.
        {{"/M=x", "/I=5", "/M=10.0.0.1:502"}, "10.0.0.1", 502, "10.0.0.1 port 502"},
    };
    for (const auto& c : cases) {
        const ModbusSwitch read = ReadModbusSwitch(c.arguments);
        ASSERT_TRUE(read.endpoint) << c.arguments.back();
        EXPECT_FALSE(read.error);
        EXPECT_EQ(read.endpoint->address, c.address);
        EXPECT_EQ(read.endpoint->port, c.port);
        EXPECT_EQ(read.endpoint->Text(), c.text);
    }
}

TEST(ModbusSwitch, WithoutTheSwitchNothingListensAndNothingIsSaid) {
    const ModbusSwitch read = ReadModbusSwitch({"/I=2", "/H=http://h/write"});
    EXPECT_FALSE(read.endpoint);
    EXPECT_FALSE(read.error);
}

TEST(ModbusSwitch, AMalformedValueIsOneLineAndNoServer) {
    for (const char* value : {"",
                              "0",
                              "65536",
                              "99999999999",
                              "-1",
                              "+502",
                              " 502",
                              "502 ",
                              "0x1F6",
                              "502:",
                              ":502",
                              "localhost:502",
                              "1.2.3:502",
                              "1.2.3.4.5:502",
                              "1.2.3.256:502",
                              "1..3.4:502",
                              "1.2.3.4:502:1",
                              "::1:502",
                              "[::1]:502",
                              "1.2.3.4:0",
                              "1.2.3.4:5o2",
                              "1234.2.3.4:502"}) {
        const ModbusSwitch read = ReadModbusSwitch({std::string("/M=") + value});
        EXPECT_FALSE(read.endpoint) << value;
        ASSERT_TRUE(read.error) << value;
        EXPECT_EQ(*read.error, "Error: Invalid Modbus TCP address \"" + std::string(value) +
                                   "\" on the command line: give a port (/M=502) or an IPv4 "
                                   "address and a port (/M=192.168.1.20:502). Modbus TCP is off.");
    }
}

TEST(ModbusSwitch, AValueThatCannotBeShownIsNotQuoted) {
    for (const std::string& value : {std::string(200, '9'), std::string("50\x1b[2J2")}) {
        const ModbusSwitch read = ReadModbusSwitch({"/M=" + value});
        ASSERT_TRUE(read.error);
        EXPECT_EQ(read.error->find("\""), std::string::npos) << *read.error;
    }
}

}  // namespace
}  // namespace tarnix
