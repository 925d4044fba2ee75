// The server on real sockets under Wine, with a client of the test's own that
// can do what a Modbus client must not: stop half-way, send garbage, never go.
#include "modbus/ModbusServer.h"

#include <gtest/gtest.h>

#include <ws2tcpip.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/FreeLoopbackPort.h"

namespace tarnix {
namespace {

using namespace std::chrono_literals;

std::string LibraryFolder() {
    std::string folder = LIBMODBUS_FOLDER;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return folder;
}

const LibModbus& Library() {
    static const LibModbus library(LibraryFolder());
    return library;
}

class TestClient {
public:
    // receiveBuffer: the socket's receive buffer when not 0, set before it
    // connects (a small one fills at once when the test reads nothing).
    explicit TestClient(int port, int receiveBuffer = 0)
        : socket_(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
        if (receiveBuffer != 0) {
            setsockopt(socket_, SOL_SOCKET, SO_RCVBUF,
                       reinterpret_cast<const char*>(&receiveBuffer), sizeof receiveBuffer);
        }
        const sockaddr_in address = test::LoopbackAddress(port);
        connected_ =
            connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        const DWORD wait = 3000;
        setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait),
                   sizeof wait);
    }
    ~TestClient() { closesocket(socket_); }

    bool Connected() const { return connected_; }

    void Send(const std::string& bytes) {
        send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0);
    }

    // A read request of the function; the answer's PDU (function and data),
    // empty when the server closed the connection or said nothing.
    std::string Read(int function, int address, int count) {
        Send(Frame(function, address, count));
        return Answer();
    }

    // A request of this PDU (function code and data), its header's length
    // field as the PDU needs it; the answer's PDU as Read gives it.
    std::string Request(const std::string& pdu) {
        const auto following = static_cast<unsigned char>(pdu.size() + 1);
        Send(std::string{0x12, 0x34, 0, 0, 0, static_cast<char>(following), 0x11} + pdu);
        return Answer();
    }

    static std::string Frame(int function, int address, int count) {
        const unsigned char bytes[] = {0x12,
                                       0x34,
                                       0,
                                       0,
                                       0,
                                       6,
                                       0x11,
                                       static_cast<unsigned char>(function),
                                       static_cast<unsigned char>(address >> 8),
                                       static_cast<unsigned char>(address),
                                       static_cast<unsigned char>(count >> 8),
                                       static_cast<unsigned char>(count)};
        return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }

    std::string Answer() {
        std::string header = Receive(7);
        if (header.size() < 7) {
            return "";
        }
        const int length =
            static_cast<unsigned char>(header[4]) << 8 | static_cast<unsigned char>(header[5]);
        return Receive(length - 1);
    }

    // True when the server closes the connection within the socket's wait.
    bool Closed() {
        char byte;
        return recv(socket_, &byte, 1, 0) == 0;
    }

    // Reads and drops what the server sent until it closes the connection:
    // true when it did (the end, or a reset), false when the socket's wait
    // passed with nothing more.
    bool DrainedToClose() {
        char buffer[4096];
        for (;;) {
            const int got = recv(socket_, buffer, sizeof buffer, 0);
            if (got == 0) {
                return true;
            }
            if (got < 0) {
                return WSAGetLastError() != WSAETIMEDOUT;
            }
        }
    }

    SOCKET Socket() const { return socket_; }

private:
    std::string Receive(int wanted) {
        std::string bytes;
        while (static_cast<int>(bytes.size()) < wanted) {
            char buffer[512];
            const int got =
                recv(socket_, buffer, std::min(wanted - static_cast<int>(bytes.size()), 512), 0);
            if (got <= 0) {
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    SOCKET socket_;
    bool connected_ = false;
};

std::string Pdu(std::initializer_list<int> bytes) {
    std::string text;
    for (const int b : bytes) {
        text.push_back(static_cast<char>(b));
    }
    return text;
}

class ModbusServerTest : public ::testing::Test {
protected:
    // Waits until the server's lines include one containing text; all lines
    // taken so far stay in lines_.
    bool AwaitLine(ModbusServer& server, const std::string& text,
                   std::chrono::milliseconds wait = 5s) {
        const auto until = std::chrono::steady_clock::now() + wait;
        do {
            for (std::string& line : server.TakeLines()) {
                lines_.push_back(std::move(line));
            }
            if (Count(text) > 0) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    int Count(const std::string& text) const {
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const auto& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    ModbusEndpoint Endpoint() const { return {"127.0.0.1", static_cast<std::uint16_t>(port_)}; }

    WinsockUse winsock_;
    int port_ = test::FreeLoopbackPort();
    std::vector<std::string> lines_;
};

TEST_F(ModbusServerTest, AnswersFromTheLastPublishedPollAndRefusesTheRest) {
    ModbusServer server(Endpoint(), Library());
    ASSERT_TRUE(AwaitLine(server, "Modbus TCP serves the readings on 127.0.0.1 port"));
    TestClient client(port_);
    ASSERT_TRUE(client.Connected());
    // Before the first poll: no reading.
    EXPECT_EQ(client.Read(4, 0, 1), Pdu({4, 2, 0x80, 0}));

    ModbusImage image = NoPollImage();
    image.registers[0] = 713;
    image.registers[3008] = 3;
    image.alarmInputs[9] = 1;
    server.Publish(image);
    EXPECT_EQ(client.Read(4, 0, 1), Pdu({4, 2, 0x02, 0xC9}));
    EXPECT_EQ(client.Read(3, 3008, 1), Pdu({3, 2, 0, 3}));
    EXPECT_EQ(client.Read(2, 8, 3), Pdu({2, 1, 0b010}));
    EXPECT_EQ(client.Read(4, 120, 1), Pdu({0x84, 2}));
    EXPECT_EQ(client.Read(4, 0, 126), Pdu({0x84, 3}));
    EXPECT_EQ(client.Read(6, 0, 1), Pdu({0x86, 1}));  // write single register
    EXPECT_EQ(client.Read(1, 0, 1), Pdu({0x81, 1}));  // coils: there are none
    // The write changed nothing.
    EXPECT_EQ(client.Read(3, 0, 1), Pdu({3, 2, 0x02, 0xC9}));
}

TEST_F(ModbusServerTest, AHalfFrameOrGarbageClosesOnlyThatClient) {
    ModbusServer server(Endpoint(), Library());
    ASSERT_TRUE(AwaitLine(server, "serves the readings"));
    TestClient half(port_);
    TestClient garbage(port_);
    TestClient good(port_);
    // A request sent a byte at a time, never finished: it holds up no one
    // while it trickles in, and is closed once it stops.
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        const std::string frame = TestClient::Frame(4, 0, 1);
        for (std::size_t k = 0; k + 1 < frame.size(); ++k) {
            half.Send(frame.substr(k, 1));
            std::this_thread::sleep_for(250ms);
        }
        trickling = false;
    });
    garbage.Send(std::string("GET / HTTP/1.1\r\nHost: plant\r\n\r\n") + std::string(300, '\xff'));
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(good.Read(4, 3008, 1), Pdu({4, 2, 0, 0}));
    }
    EXPECT_TRUE(trickling);
    trickle.join();
    EXPECT_TRUE(half.Closed());
    EXPECT_TRUE(garbage.Closed());
    EXPECT_EQ(good.Read(4, 3008, 1), Pdu({4, 2, 0, 0}));
    EXPECT_TRUE(lines_.size() == 1) << "no line per client";
}

TEST_F(ModbusServerTest, ASilentClientIsClosedAfterTheIdleTime) {
    ModbusServer server(Endpoint(), Library(), {32, 300ms, 60s});
    ASSERT_TRUE(AwaitLine(server, "serves the readings"));
    TestClient silent(port_);
    TestClient talking(port_);
    for (int k = 0; k < 5; ++k) {
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(talking.Read(4, 3008, 1), Pdu({4, 2, 0, 0}));
    }
    EXPECT_TRUE(silent.Closed());
    EXPECT_EQ(talking.Read(4, 3008, 1), Pdu({4, 2, 0, 0}));
}

// A SCADA driver asks for its device's identity (43) and echoes a diagnostic
// (8) before it polls: each function libmodbus knows or not is exception 1, on
// the same connection, which then reads on.
TEST_F(ModbusServerTest, EveryFunctionCodeIsAnsweredAndTheConnectionStays) {
    ModbusServer server(Endpoint(), Library());
    ASSERT_TRUE(AwaitLine(server, "serves the readings"));
    TestClient client(port_);
    EXPECT_EQ(client.Request(Pdu({43, 0x0E, 1, 0})), Pdu({0x80 | 43, 1}));
    EXPECT_EQ(client.Request(Pdu({8, 0, 0, 0x12, 0x34})), Pdu({0x80 | 8, 1}));
    EXPECT_EQ(client.Request(Pdu({17})), Pdu({0x80 | 17, 1}));
    EXPECT_EQ(client.Request(Pdu({16, 0, 0, 0, 1, 2, 0, 7})), Pdu({0x80 | 16, 1}));
    EXPECT_EQ(client.Request(Pdu({3, 0, 0, 0, 1, 0})), Pdu({0x83, 3}));
    for (int function = 0; function < 128; ++function) {
        const std::string answer = client.Request(Pdu({function, 0, 0, 0, 1}));
        if (function >= 2 && function <= 4) {
            EXPECT_EQ(answer.substr(0, 2), Pdu({function, function == 2 ? 1 : 2}));
        } else {
            EXPECT_EQ(answer, Pdu({0x80 | function, 1})) << "function " << function;
        }
    }
    EXPECT_EQ(client.Read(4, 3008, 1), Pdu({4, 2, 0, 0}));
    // An exception's function code is no request: that client is closed.
    client.Send(std::string{0, 1, 0, 0, 0, 3, 1, '\x84', 2});
    EXPECT_TRUE(client.Closed());
    EXPECT_EQ(lines_.size(), 1u) << "no line per request";
}

// 32 panels that each read once a minute keep no PLC out: the client silent
// longest is closed for the newcomer, said once, and once more with the count
// when none has had to make room for a while.
TEST_F(ModbusServerTest, TheClientSilentLongestMakesRoomForANewOne) {
    ModbusServer::Limits limits;
    limits.calm = 1s;
    ModbusServer server(Endpoint(), Library(), limits);
    ASSERT_TRUE(AwaitLine(server, "serves the readings"));
    std::vector<std::unique_ptr<TestClient>> panels;
    for (int k = 0; k < 32; ++k) {
        panels.push_back(std::make_unique<TestClient>(port_));
        ASSERT_EQ(panels.back()->Read(4, 3008, 1), Pdu({4, 2, 0, 0})) << "panel " << k;
    }
    // Every panel but the fifth has read since; the fifth is silent longest.
    for (int k = 0; k < 32; ++k) {
        if (k != 4) {
            ASSERT_EQ(panels[k]->Read(4, 3008, 1), Pdu({4, 2, 0, 0})) << "panel " << k;
        }
    }
    TestClient plc(port_);
    EXPECT_EQ(plc.Read(4, 3008, 1), Pdu({4, 2, 0, 0}));
    EXPECT_TRUE(panels[4]->Closed());
    EXPECT_EQ(panels[0]->Read(4, 3008, 1), Pdu({4, 2, 0, 0}));
    TestClient secondPlc(port_);
    EXPECT_EQ(secondPlc.Read(4, 3008, 1), Pdu({4, 2, 0, 0}));
    ASSERT_TRUE(AwaitLine(server, "no client has had to make room for 1 s; 2 clients were closed"));
    EXPECT_EQ(Count("32 clients are connected, as many as are served; the client silent longest "
                    "is closed to make room for each new one."),
              1);
    EXPECT_EQ(lines_.size(), 3u);
}

// Clients coming and going at the limit (a panel that reconnects when it is
// closed) are one incident, not a line per connection.
TEST_F(ModbusServerTest, ClientsHoveringAtTheLimitAreOneIncident) {
    ModbusServer::Limits limits;
    limits.clients = 2;
    limits.calm = 1s;
    ModbusServer server(Endpoint(), Library(), limits);
    ASSERT_TRUE(AwaitLine(server, "serves the readings"));
    std::atomic<int> served{0};
    std::vector<std::thread> hovering;
    for (int k = 0; k < 4; ++k) {
        hovering.emplace_back([&] {
            const auto until = std::chrono::steady_clock::now() + 4s;
            while (std::chrono::steady_clock::now() < until) {
                TestClient panel(port_);
                served += panel.Read(4, 3008, 1) == Pdu({4, 2, 0, 0}) ? 1 : 0;
                std::this_thread::sleep_for(30ms);
            }
        });
    }
    for (std::thread& panel : hovering) {
        panel.join();
    }
    EXPECT_GT(served, 20);
    ASSERT_TRUE(AwaitLine(server, "no client has had to make room"));
    EXPECT_EQ(Count("as many as are served"), 1);
    EXPECT_EQ(lines_.size(), 3u);
}

// A client that sends requests and never reads the answers fills what the
// connection holds; the answer that cannot be sent closes it within the wait,
// and the others are served all the while.
TEST_F(ModbusServerTest, AClientThatReadsNoAnswerIsClosedAfterTheSendWait) {
    ModbusServer::Limits limits;
    limits.sendWait = 500ms;
    ModbusServer server(Endpoint(), Library(), limits);
    ASSERT_TRUE(AwaitLine(server, "serves the readings"));
    TestClient deaf(port_, 2048);
    TestClient good(port_);
    const DWORD sendWait = 2000;
    setsockopt(deaf.Socket(), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&sendWait),
               sizeof sendWait);
    std::thread flood([&] {
        // Answers of 249 bytes: far more than both sides' buffers hold.
        const std::string request = TestClient::Frame(4, 0, 120);
        for (int k = 0; k < 20000; ++k) {
            if (send(deaf.Socket(), request.data(), static_cast<int>(request.size()), 0) <= 0) {
                break;
            }
        }
    });
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(good.Read(4, 3008, 1), Pdu({4, 2, 0, 0}));
        std::this_thread::sleep_for(200ms);
    }
    flood.join();
    EXPECT_TRUE(deaf.DrainedToClose());
    EXPECT_EQ(good.Read(4, 3008, 1), Pdu({4, 2, 0, 0}));
    EXPECT_EQ(lines_.size(), 1u);
}

TEST_F(ModbusServerTest, APortInUseIsSaidOnceAndTriedAgainUntilItListens) {
    auto holder = std::make_unique<test::HeldLoopbackPort>(port_);
    ASSERT_TRUE(holder->Held());
    ModbusServer server(Endpoint(), Library(), {32, 60s, 200ms});
    ASSERT_TRUE(AwaitLine(server, "Modbus TCP cannot listen on 127.0.0.1 port"));
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(server.Listening());
    holder.reset();
    ASSERT_TRUE(AwaitLine(server, "serves the readings"));
    EXPECT_EQ(Count("cannot listen"), 1);
    TestClient client(port_);
    EXPECT_EQ(client.Read(4, 3008, 1), Pdu({4, 2, 0, 0}));
}

TEST_F(ModbusServerTest, EndsWithinASecondWhateverItsClientsDo) {
    auto server = std::make_unique<ModbusServer>(Endpoint(), Library());
    ASSERT_TRUE(AwaitLine(*server, "serves the readings"));
    TestClient idle(port_);
    TestClient half(port_);
    TestClient reading(port_);
    ASSERT_EQ(reading.Read(4, 0, 1), Pdu({4, 2, 0x80, 0}));
    half.Send(TestClient::Frame(16, 0, 1).substr(0, 9));
    std::this_thread::sleep_for(100ms);
    const auto ending = std::chrono::steady_clock::now();
    server.reset();
    // Within a second by design (every wait looks for the end five times a
    // second); the bound leaves room for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - ending, 3s);
    EXPECT_TRUE(idle.Closed());
    EXPECT_TRUE(reading.Closed());
}

}  // namespace
}  // namespace tarnix
