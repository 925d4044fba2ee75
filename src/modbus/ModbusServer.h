// The Modbus TCP server: answers reads of the last poll's registers (see
// ModbusRegisters.h) to PLCs and panels, on threads of its own so that nothing
// a client does touches a poll. A thread listens and takes connections; each
// client has a thread that reads its requests frame by frame, by the length in
// their headers, and has libmodbus answer them, every answer from one poll's
// registers; a function it does not serve is exception 1 and the connection
// stays.
//
// Bounded whatever clients do, and no client can keep others out: at most
// Limits::clients at once, and when all places are taken the client silent
// longest is closed to make room for the new one (said once when it first
// happens and once, with the count, when none has had to make room for
// Limits::calm). A client silent for Limits::idle is closed, and so is one
// whose answer cannot be sent within Limits::sendWait (it reads none); a
// malformed or oversized request or one cut short (no byte for half a second)
// closes that client only, and no line is said per connection. An address that
// cannot be listened on is said once and tried again every Limits::retry, said
// again once it listens. Ending the server ends every thread within a second.
//
// Publish is called on the window's thread; the lines are taken there too.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/CollectedLines.h"
#include "modbus/LibModbus.h"
#include "modbus/ModbusRegisters.h"
#include "modbus/OwnedSocket.h"
#include "parsing/ModbusSwitch.h"

namespace tarnix {

class ModbusServer {
public:
    struct Limits {
        int clients = 32;
        std::chrono::milliseconds idle{60000};
        std::chrono::milliseconds retry{60000};
        std::chrono::milliseconds calm{60000};
        std::chrono::milliseconds sendWait{5000};
    };

    // Starts listening on endpoint, answering NoPollImage until the first
    // Publish. The library must outlive the server.
    ModbusServer(const ModbusEndpoint& endpoint, const LibModbus& library, Limits limits);
    ModbusServer(const ModbusEndpoint& endpoint, const LibModbus& library)
        : ModbusServer(endpoint, library, Limits{}) {}
    // The listening thread asked to stop, and joined: it ends every client's.
    ~ModbusServer() = default;

    ModbusServer(const ModbusServer&) = delete;
    ModbusServer& operator=(const ModbusServer&) = delete;

    // The registers every request from now on is answered from.
    void Publish(ModbusImage image);

    // What the server said since the last take, for the event log.
    std::vector<std::string> TakeLines() { return lines_.Take(); }

    // Whether it listens now (a client may connect).
    bool Listening() const { return listening_; }

private:
    using Clock = std::chrono::steady_clock;

    struct Client {
        OwnedSocket socket;
        std::jthread thread;
        std::atomic<bool> ended{false};
        // When its last request came (or it connected): the silent longest
        // makes room for a newcomer.
        std::atomic<Clock::rep> heard{0};
        // Closed for a newcomer, its thread still ending; the listening
        // thread's own.
        bool leaving = false;
    };

    // The listening thread: opens the listening socket (again and again while
    // it cannot), takes clients, and at the end ends them all.
    void Listen(std::stop_token stop);
    OwnedSocket OpenListener(std::string& why) const;
    void TakeClient(OwnedSocket socket);
    // Closes the client silent longest for a newcomer; false when too many
    // closed ones are still ending (the newcomer is closed then).
    bool MakeRoom();
    // Joins the clients' threads that ended and frees their sockets; ends the
    // crowding once calm.
    void ReapClients();
    void EndClients();
    // A client's thread, until stop is asked.
    void Serve(Client& client, std::stop_token stop);
    // Answers one whole request of length bytes; false when the client is to
    // be closed (not a request, or an answer that could not be sent).
    bool Answer(modbus_t* context, const std::uint8_t* request, int length);
    std::shared_ptr<const ModbusImage> CurrentImage() const;
    // Waits up to wait for stop; true when it was asked.
    bool WaitStopping(std::stop_token stop, std::chrono::milliseconds wait);

    const ModbusEndpoint endpoint_;
    const LibModbus& library_;
    const Limits limits_;
    // Before the threads that use it, after them when the server goes.
    WinsockUse winsock_;
    CollectedLines lines_;

    mutable std::mutex imageLock_;
    std::shared_ptr<const ModbusImage> image_;

    std::mutex stopLock_;
    std::condition_variable_any stopSignal_;
    std::atomic<bool> listening_{false};

    // The listening thread's own.
    std::list<Client> clients_;
    // Since the first newcomer for whom a client was closed, until none has
    // been for Limits::calm.
    bool crowded_ = false;
    Clock::time_point lastCrowded_;
    int closedForRoom_ = 0;
    int turnedAway_ = 0;

    std::jthread listener_;
};

}  // namespace tarnix
