// Ports on 127.0.0.1 for a server under test: a free one, and one held so
// that the server cannot have it.
#pragma once

#include <winsock2.h>

namespace tarnix::test {

inline sockaddr_in LoopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nothing listens on now.
inline int FreeLoopbackPort() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    const SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = LoopbackAddress(0);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(probe);
    WSACleanup();
    return ntohs(address.sin_port);
}

// Listens on the port while it lives.
class HeldLoopbackPort {
public:
    explicit HeldLoopbackPort(int port) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        const sockaddr_in address = LoopbackAddress(port);
        held_ = bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                listen(socket_, 1) == 0;
    }
    ~HeldLoopbackPort() {
        closesocket(socket_);
        WSACleanup();
    }
    HeldLoopbackPort(const HeldLoopbackPort&) = delete;
    HeldLoopbackPort& operator=(const HeldLoopbackPort&) = delete;

    bool Held() const { return held_; }

private:
    SOCKET socket_ = INVALID_SOCKET;
    bool held_ = false;
};

}  // namespace tarnix::test
