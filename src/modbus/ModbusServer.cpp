#include "modbus/ModbusServer.h"

#include <ws2tcpip.h>

#include <cstring>

#include "common/SystemErrorText.h"

namespace tarnix {

namespace {

// How often the waiting threads look whether the server is ending.
constexpr std::chrono::milliseconds LookForStop{200};
// A request once begun must go on: no byte for this long and the client is closed.
constexpr long RequestByteWaitMicroseconds = 500000;
// Connections waiting to be taken.
constexpr int ListenBacklog = 16;

enum class Readiness { Readable, Quiet, Broken };

Readiness WaitReadable(SOCKET socket, std::chrono::milliseconds wait) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    timeval timeout{0, static_cast<long>(wait.count() * 1000)};
    const int ready = select(0, &readable, nullptr, nullptr, &timeout);
    return ready > 0 ? Readiness::Readable : ready == 0 ? Readiness::Quiet : Readiness::Broken;
}

std::uint16_t Word(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

}  // namespace

ModbusServer::ModbusServer(const ModbusEndpoint& endpoint, const LibModbus& library, Limits limits)
    : endpoint_(endpoint),
      library_(library),
      limits_(limits),
      image_(std::make_shared<const ModbusImage>(NoPollImage())) {
    WSADATA data;
    winsockStarted_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    listener_ = std::thread([this] { Listen(); });
}

ModbusServer::~ModbusServer() {
    {
        std::lock_guard<std::mutex> hold(stopLock_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    listener_.join();
    if (winsockStarted_) {
        WSACleanup();
    }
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

bool ModbusServer::WaitStopping(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> hold(stopLock_);
    return stopSignal_.wait_for(hold, wait, [this] { return stopping_.load(); });
}

void ModbusServer::Listen() {
    SOCKET listener = INVALID_SOCKET;
    bool refusalSaid = false;
    while (!stopping_) {
        std::string why;
        listener = OpenListener(why);
        if (listener != INVALID_SOCKET) {
            break;
        }
        if (!refusalSaid) {
            const char* stop = !why.empty() && why.back() == '.' ? " " : ". ";
            lines_.Report("Modbus TCP cannot listen on " + endpoint_.Text() + ": " + why + stop +
                          "It is tried again every minute.");
            refusalSaid = true;
        }
        if (WaitStopping(limits_.retry)) {
            return;
        }
    }
    if (listener == INVALID_SOCKET) {
        return;
    }
    listening_ = true;
    lines_.Report("Modbus TCP serves the readings on " + endpoint_.Text() + ".");
    while (!stopping_) {
        const Readiness ready = WaitReadable(listener, LookForStop);
        ReapClients();
        if (ready == Readiness::Readable) {
            const SOCKET socket = accept(listener, nullptr, nullptr);
            if (socket != INVALID_SOCKET) {
                TakeClient(socket);
            }
        }
    }
    listening_ = false;
    closesocket(listener);
    EndClients();
}

SOCKET ModbusServer::OpenListener(std::string& why) const {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint_.port);
    inet_pton(AF_INET, endpoint_.address.c_str(), &address.sin_addr);
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) {
        why = ErrorCodeText(static_cast<std::uint32_t>(WSAGetLastError()));
        return INVALID_SOCKET;
    }
    // No other program may take the port over while the server holds it.
    BOOL exclusive = TRUE;
    setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
               sizeof exclusive);
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, ListenBacklog) != 0) {
        why = ErrorCodeText(static_cast<std::uint32_t>(WSAGetLastError()));
        closesocket(listener);
        return INVALID_SOCKET;
    }
    return listener;
}

void ModbusServer::TakeClient(SOCKET socket) {
    if (static_cast<int>(clients_.size()) >= limits_.clients) {
        closesocket(socket);
        if (!full_) {
            full_ = true;
            lines_.Report("Modbus TCP: " + std::to_string(limits_.clients) +
                          " clients are connected, as many as are served; further clients are "
                          "closed.");
        }
        return;
    }
    Client& client = clients_.emplace_back();
    client.socket = socket;
    client.thread = std::thread([this, &client] { Serve(client); });
}

void ModbusServer::ReapClients() {
    for (auto k = clients_.begin(); k != clients_.end();) {
        if (k->ended) {
            k->thread.join();
            closesocket(k->socket);
            k = clients_.erase(k);
        } else {
            ++k;
        }
    }
    if (full_ && static_cast<int>(clients_.size()) < limits_.clients) {
        full_ = false;
        lines_.Report("Modbus TCP: fewer than " + std::to_string(limits_.clients) +
                      " clients are connected; new clients are served again.");
    }
}

void ModbusServer::EndClients() {
    // A client's thread may be inside libmodbus, reading a request or sending
    // an answer: a socket shut down makes either return at once.
    for (Client& client : clients_) {
        shutdown(client.socket, SD_BOTH);
    }
    for (Client& client : clients_) {
        client.thread.join();
        closesocket(client.socket);
    }
    clients_.clear();
}

void ModbusServer::Serve(Client& client) {
    // The address and port are not used: the context only speaks on the
    // socket it is given.
    if (modbus_t* context = library_.newTcp("127.0.0.1", endpoint_.port)) {
        // libmodbus keeps a socket as an int, as its own accept does: a
        // Windows socket's value is a small handle number.
        library_.setSocket(context, static_cast<int>(client.socket));
        library_.setByteTimeout(context, 0, RequestByteWaitMicroseconds);
        library_.setIndicationTimeout(context, 0, RequestByteWaitMicroseconds);
        std::uint8_t request[MODBUS_TCP_MAX_ADU_LENGTH];
        auto quietSince = std::chrono::steady_clock::now();
        while (!stopping_) {
            const Readiness ready = WaitReadable(client.socket, LookForStop);
            if (ready == Readiness::Broken) {
                break;
            }
            if (ready == Readiness::Quiet) {
                if (std::chrono::steady_clock::now() - quietSince >= limits_.idle) {
                    break;
                }
                continue;
            }
            const int length = library_.receive(context, request);
            if (length <= 0 || !Answer(context, request, length)) {
                break;
            }
            quietSince = std::chrono::steady_clock::now();
        }
        library_.free(context);
    }
    shutdown(client.socket, SD_BOTH);
    client.ended = true;
}

bool ModbusServer::Answer(modbus_t* context, const std::uint8_t* request, int length) {
    // libmodbus reads a request by its function code; the header's protocol
    // and length fields must agree with what it read, or the stream is not
    // Modbus TCP (or has lost its step) and the client is closed.
    const int header = library_.headerLength(context);
    if (length < header + 1 || Word(request + 2) != 0 || Word(request + 4) != length - 6) {
        return false;
    }
    const std::uint8_t function = request[header];
    const bool addressed = length >= header + 5;
    const ModbusAnswer answer = AnswerOf(function, addressed ? Word(request + header + 1) : 0,
                                         addressed ? Word(request + header + 3) : 0);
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
    }
    return sent > 0;
}

}  // namespace tarnix
