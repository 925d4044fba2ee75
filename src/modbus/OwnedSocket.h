// Owners for what the Modbus TCP server takes from Winsock: a socket, closed
// when its owner goes, and Winsock itself, started for as long as its owner
// lives. No socket is closed by hand, and an early return leaks none.
#pragma once

#include <winsock2.h>

#include <utility>

namespace tarnix {

class OwnedSocket {
public:
    OwnedSocket() = default;
    // Takes socket over (INVALID_SOCKET is none).
    explicit OwnedSocket(SOCKET socket) : socket_(socket) {}
    OwnedSocket(OwnedSocket&& other) noexcept
        : socket_(std::exchange(other.socket_, INVALID_SOCKET)) {}
    OwnedSocket& operator=(OwnedSocket&& other) noexcept {
        if (this != &other) {
            Close();
            socket_ = std::exchange(other.socket_, INVALID_SOCKET);
        }
        return *this;
    }
    OwnedSocket(const OwnedSocket&) = delete;
    OwnedSocket& operator=(const OwnedSocket&) = delete;
    ~OwnedSocket() { Close(); }

    SOCKET Get() const { return socket_; }
    explicit operator bool() const { return socket_ != INVALID_SOCKET; }

private:
    void Close() {
        if (socket_ != INVALID_SOCKET) {
            closesocket(socket_);
            socket_ = INVALID_SOCKET;
        }
    }

    SOCKET socket_ = INVALID_SOCKET;
};

// Winsock 2.2, started while this lives (each start has its own cleanup).
class WinsockUse {
public:
    WinsockUse() {
        WSADATA data;
        started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockUse() {
        if (started_) {
            WSACleanup();
        }
    }
    WinsockUse(const WinsockUse&) = delete;
    WinsockUse& operator=(const WinsockUse&) = delete;

private:
    bool started_ = false;
};

}  // namespace tarnix
