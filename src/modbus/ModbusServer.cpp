#include "modbus/ModbusServer.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <iterator>

#include "common/DurationText.h"
#include "common/SystemErrorText.h"

namespace tarnix {

namespace {

// How often the waiting threads look whether the server is ending.
constexpr std::chrono::milliseconds LookForStop{200};
// A request once begun must go on: no byte for this long and the client is closed.
constexpr std::chrono::milliseconds RequestByteWait{500};
// Connections waiting to be taken.
constexpr int ListenBacklog = 16;

// Room for a client's answers not yet taken: about 250 of the largest.
constexpr int SendBufferBytes = 64 * 1024;

enum class Readiness { Readable, Quiet, Broken };

timeval TimeoutOf(std::chrono::milliseconds wait) {
    return {static_cast<long>(wait.count() / 1000), static_cast<long>(wait.count() % 1000 * 1000)};
}

Readiness WaitReadable(SOCKET socket, std::chrono::milliseconds wait) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    timeval timeout = TimeoutOf(wait);
    const int ready = select(0, &readable, nullptr, nullptr, &timeout);
    return ready > 0 ? Readiness::Readable : ready == 0 ? Readiness::Quiet : Readiness::Broken;
}

// Whether an answer can be sent within wait: the client has taken enough of
// the ones before.
bool WaitWritable(SOCKET socket, std::chrono::milliseconds wait) {
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(socket, &writable);
    timeval timeout = TimeoutOf(wait);
    return select(0, nullptr, &writable, nullptr, &timeout) > 0;
}

// Receives exactly size bytes, each within RequestByteWait of the one
// before; false when the client stops, goes or breaks off.
bool ReceiveWhole(SOCKET socket, std::uint8_t* into, int size) {
    for (int got = 0; got < size;) {
        if (WaitReadable(socket, RequestByteWait) != Readiness::Readable) {
            return false;
        }
        const int now = recv(socket, reinterpret_cast<char*>(into + got), size - got, 0);
        if (now <= 0) {
            return false;
        }
        got += now;
    }
    return true;
}

// One request: its header, then as many bytes as the header says, whatever
// the function; its whole length, or 0 when it is not a Modbus TCP request or
// did not come whole.
int ReceiveRequest(SOCKET socket, std::uint8_t (&request)[MODBUS_TCP_MAX_ADU_LENGTH]) {
    std::uint8_t header[MbapHeaderLength];
    if (!ReceiveWhole(socket, header, MbapHeaderLength)) {
        return 0;
    }
    const int pduLength = PduLengthAfter(header);
    if (pduLength == 0) {
        return 0;
    }
    std::copy(std::begin(header), std::end(header), request);
    return ReceiveWhole(socket, request + MbapHeaderLength, pduLength)
               ? MbapHeaderLength + pduLength
               : 0;
}

}  // namespace

ModbusServer::ModbusServer(const ModbusEndpoint& endpoint, const LibModbus& library, Limits limits)
    : endpoint_(endpoint),
      library_(library),
      limits_(limits),
      image_(std::make_shared<const ModbusImage>(NoPollImage())) {
    listener_ = std::jthread([this](std::stop_token stop) { Listen(stop); });
}

void ModbusServer::Publish(ModbusImage image) {
    auto published = std::make_shared<const ModbusImage>(std::move(image));
    std::lock_guard<std::mutex> hold(imageLock_);
    image_.swap(published);
}

std::shared_ptr<const ModbusImage> ModbusServer::CurrentImage() const {
    std::lock_guard<std::mutex> hold(imageLock_);
    return image_;
}

bool ModbusServer::WaitStopping(std::stop_token stop, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> hold(stopLock_);
    stopSignal_.wait_for(hold, stop, wait, [] { return false; });
    return stop.stop_requested();
}

void ModbusServer::Listen(std::stop_token stop) {
    OwnedSocket listener;
    bool refusalSaid = false;
    while (!stop.stop_requested()) {
        std::string why;
        listener = OpenListener(why);
        if (listener) {
            break;
        }
        if (!refusalSaid) {
            const char* fullStop = !why.empty() && why.back() == '.' ? " " : ". ";
            lines_.Report("Modbus TCP cannot listen on " + endpoint_.Text() + ": " + why +
                          fullStop + "It is tried again every minute.");
            refusalSaid = true;
        }
        if (WaitStopping(stop, limits_.retry)) {
            return;
        }
    }
    if (!listener) {
        return;
    }
    listening_ = true;
    lines_.Report("Modbus TCP serves the readings on " + endpoint_.Text() + ".");
    while (!stop.stop_requested()) {
        const Readiness ready = WaitReadable(listener.Get(), LookForStop);
        ReapClients();
        if (ready == Readiness::Readable) {
            OwnedSocket socket(accept(listener.Get(), nullptr, nullptr));
            if (socket) {
                TakeClient(std::move(socket));
            }
        }
    }
    listening_ = false;
    listener = OwnedSocket();
    EndClients();
}

OwnedSocket ModbusServer::OpenListener(std::string& why) const {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint_.port);
    inet_pton(AF_INET, endpoint_.address.c_str(), &address.sin_addr);
    OwnedSocket listener(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!listener) {
        why = ErrorCodeText(static_cast<std::uint32_t>(WSAGetLastError()));
        return listener;
    }
    // No other program may take the port over while the server holds it.
    BOOL exclusive = TRUE;
    setsockopt(listener.Get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    if (bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener.Get(), ListenBacklog) != 0) {
        why = ErrorCodeText(static_cast<std::uint32_t>(WSAGetLastError()));
        return OwnedSocket();
    }
    return listener;
}

void ModbusServer::TakeClient(OwnedSocket socket) {
    const auto serving = std::count_if(clients_.begin(), clients_.end(), [](const Client& client) {
        return !client.leaving && !client.ended;
    });
    if (serving >= limits_.clients) {
        if (!crowded_) {
            crowded_ = true;
            lines_.Report("Modbus TCP: " + std::to_string(limits_.clients) +
                          " clients are connected, as many as are served; the client silent "
                          "longest is closed to make room for each new one.");
        }
        lastCrowded_ = Clock::now();
        if (!MakeRoom()) {
            ++turnedAway_;
            return;
        }
    }
    // A send never blocks: each answer waits at most Limits::sendWait for
    // room (Serve), so a client that reads none cannot hold its thread and
    // its place for ever; and the room is what a client that reads its
    // answers ever needs, not what the system would let pile up.
    u_long nonBlocking = 1;
    ioctlsocket(socket.Get(), FIONBIO, &nonBlocking);
    const int sendBuffer = SendBufferBytes;
    setsockopt(socket.Get(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&sendBuffer),
               sizeof sendBuffer);
    Client& client = clients_.emplace_back();
    client.socket = std::move(socket);
    client.heard = Clock::now().time_since_epoch().count();
    client.thread = std::jthread([this, &client](std::stop_token stop) { Serve(client, stop); });
}

bool ModbusServer::MakeRoom() {
    // Closed clients end within a fifth of a second (a send within its wait);
    // a flood of newcomers faster than that is not let pile up threads.
    if (static_cast<int>(clients_.size()) >= 2 * limits_.clients) {
        return false;
    }
    Client* silentLongest = nullptr;
    for (Client& client : clients_) {
        if (!client.leaving && !client.ended &&
            (silentLongest == nullptr || client.heard < silentLongest->heard)) {
            silentLongest = &client;
        }
    }
    if (silentLongest != nullptr) {
        silentLongest->leaving = true;
        shutdown(silentLongest->socket.Get(), SD_BOTH);
        ++closedForRoom_;
    }
    return true;
}

void ModbusServer::ReapClients() {
    for (auto k = clients_.begin(); k != clients_.end();) {
        if (k->ended) {
            k->thread.join();
            k = clients_.erase(k);
        } else {
            ++k;
        }
    }
    if (crowded_ && Clock::now() - lastCrowded_ >= limits_.calm) {
        crowded_ = false;
        std::string line = "Modbus TCP: no client has had to make room for " +
                           DurationText(limits_.calm) + "; " + std::to_string(closedForRoom_) +
                           (closedForRoom_ == 1 ? " client was" : " clients were") +
                           " closed to make room meanwhile";
        if (turnedAway_ > 0) {
            line += ", and " + std::to_string(turnedAway_) +
                    (turnedAway_ == 1 ? " new client was" : " new clients were") +
                    " closed while too many closed ones were still ending";
        }
        lines_.Report(line + ".");
        closedForRoom_ = 0;
        turnedAway_ = 0;
    }
}

void ModbusServer::EndClients() {
    // A client's thread may be inside libmodbus, reading a request or sending
    // an answer: a socket shut down makes either return at once.
    for (Client& client : clients_) {
        client.thread.request_stop();
        shutdown(client.socket.Get(), SD_BOTH);
    }
    for (Client& client : clients_) {
        client.thread.join();
    }
    clients_.clear();
}

void ModbusServer::Serve(Client& client, std::stop_token stop) {
    const SOCKET socket = client.socket.Get();
    if (const ModbusContext context = library_.ContextOn(socket)) {
        std::uint8_t request[MODBUS_TCP_MAX_ADU_LENGTH];
        while (!stop.stop_requested()) {
            const Readiness ready = WaitReadable(socket, LookForStop);
            if (ready == Readiness::Broken) {
                break;
            }
            if (ready == Readiness::Quiet) {
                if (Clock::now() - Clock::time_point(Clock::duration(client.heard)) >=
                    limits_.idle) {
                    break;
                }
                continue;
            }
            const int length = ReceiveRequest(socket, request);
            if (length == 0 || !WaitWritable(socket, limits_.sendWait) ||
                !Answer(context.get(), request, length)) {
                break;
            }
            client.heard = Clock::now().time_since_epoch().count();
        }
    }
    shutdown(socket, SD_BOTH);
    client.ended = true;
}

bool ModbusServer::Answer(modbus_t* context, const std::uint8_t* request, int length) {
    const ModbusAnswer answer = AnswerOfPdu(request + MbapHeaderLength, length - MbapHeaderLength);
    int sent = 0;
    switch (answer) {
        case ModbusAnswer::Values: {
            // A copy of one poll's registers: the request is answered from that
            // poll alone, and nothing libmodbus does can reach the published ones.
            const std::shared_ptr<const ModbusImage> image = CurrentImage();
            ModbusImage values = *image;
            modbus_mapping_t mapping{};
            mapping.nb_input_bits = ChannelCount;
            mapping.tab_input_bits = values.alarmInputs.data();
            mapping.nb_registers = RegisterSpan;
            mapping.tab_registers = values.registers.data();
            mapping.nb_input_registers = RegisterSpan;
            mapping.tab_input_registers = values.registers.data();
            sent = library_.reply(context, request, length, &mapping);
            break;
        }
        case ModbusAnswer::IllegalFunction:
            sent = library_.replyException(context, request, MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
            break;
        case ModbusAnswer::IllegalAddress:
            sent = library_.replyException(context, request, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
            break;
        case ModbusAnswer::IllegalCount:
            sent = library_.replyException(context, request, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE);
            break;
        case ModbusAnswer::NotARequest:
            break;
    }
    return sent > 0;
}

}  // namespace tarnix
