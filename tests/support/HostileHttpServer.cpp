/*
 * Runs a loopback HTTP server on one thread whose replies come from a script the test supplies.
 * The constructor binds and starts the thread, Serve accepts one connection at a time, and Answer1
 * reads one request, records it, asks the script and sends the answer. Waits are cut into 50 ms
 * slices so that the thread sees stopping_ soon after the destructor sets it. lock_ guards
 * requests_, which a test may read while the thread appends; open_ belongs to the thread until it
 * is joined.
 */
#include "support/HostileHttpServer.h"

#include <winsock2.h>

#include <cctype>
#include <cstdlib>

namespace tarnix::testing {

namespace {

// Waits up to timeoutMs for socket to be readable.
bool Readable(SOCKET socket, int timeoutMs) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    // select wants seconds and microseconds: 1500 ms becomes 1 and 500000.
    timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    return select(0, &set, nullptr, nullptr, &wait) > 0;
}

std::size_t ContentLength(const std::string& headers) {
    std::string lowered = headers;
    for (char& c : lowered) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The leading CR LF ties the match to the start of a line; the first header has one too, as
    // Answer1 keeps the CR LF that ends the request line. Lowering changes no offsets, so at + 17,
    // just past the colon, also holds in headers.
    const std::size_t at = lowered.find("\r\ncontent-length:");
    return at == std::string::npos ? 0 : std::strtoul(headers.c_str() + at + 17, nullptr, 10);
}

}  // namespace

HostileHttpServer::HostileHttpServer(std::function<Answer(int, const Request&)> script)
    : script_(std::move(script)) {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname then reads back.
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    listen(listener, 64);
    listener_ = listener;
    port_ = ntohs(address.sin_port);
    // Started last, because Serve reads listener_ at once.
    thread_ = std::thread([this] { Serve(); });
}

HostileHttpServer::~HostileHttpServer() {
    stopping_ = true;
    // After the join nothing else touches open_ or the listener, so both can be closed without a
    // lock.
    thread_.join();
    for (std::uintptr_t connection : open_) {
        closesocket(connection);
    }
    closesocket(listener_);
    WSACleanup();
}

std::string HostileHttpServer::WriteAddress() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/write?db=plant";
}

std::vector<HostileHttpServer::Request> HostileHttpServer::Requests() const {
    std::lock_guard<std::mutex> hold(lock_);
    return requests_;
}

HostileHttpServer::Answer HostileHttpServer::Status(int status, const std::string& headers,
                                                    const std::string& body) {
    return Answer{"HTTP/1.1 " + std::to_string(status) + " Status\r\n" + headers +
                  "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body};
}

void HostileHttpServer::Serve() {
    int number = 0;
    while (!stopping_) {
        if (!Readable(listener_, 50)) {
            continue;
        }
        const SOCKET connection = accept(listener_, nullptr, nullptr);
        if (connection != INVALID_SOCKET) {
            Answer1(connection, number++);
        }
    }
}

void HostileHttpServer::Answer1(std::uintptr_t connection, int number) {
    std::string bytes;
    char piece[65536];
    Request request;
    std::size_t headersEnd = std::string::npos;
    while (!stopping_) {
        // With headersEnd at 40 and a Content-Length of 5 the request is complete at 49 bytes;
        // without a length it ends at the blank line.
        if (headersEnd != std::string::npos &&
            bytes.size() >= headersEnd + 4 + ContentLength(request.headers)) {
            break;
        }
        if (!Readable(connection, 50)) {
            continue;
        }
        const int got = recv(connection, piece, sizeof piece, 0);
        if (got <= 0) {
            closesocket(connection);
            return;
        }
        bytes.append(piece, static_cast<std::size_t>(got));
        if (headersEnd == std::string::npos &&
            (headersEnd = bytes.find("\r\n\r\n")) != std::string::npos) {
            const std::size_t lineEnd = bytes.find("\r\n");
            request.requestLine = bytes.substr(0, lineEnd);
            request.headers = bytes.substr(lineEnd, headersEnd - lineEnd + 2);
        }
    }
    if (headersEnd == std::string::npos) {
        closesocket(connection);
        return;
    }
    request.body = bytes.substr(headersEnd + 4);
    {
        // Recorded before the answer goes out, so a client that has its answer finds its request
        // in Requests(). The lock is released before the script runs, which may therefore call
        // Requests() itself.
        std::lock_guard<std::mutex> hold(lock_);
        requests_.push_back(request);
    }
    const Answer answer = script_(number, request);
    if (answer.silent) {
        open_.push_back(connection);
        return;
    }
    if (answer.drip.count() == 0) {
        send(connection, answer.bytes.data(), static_cast<int>(answer.bytes.size()), 0);
    } else {
        for (std::size_t k = 0; k < answer.bytes.size() && !stopping_; ++k) {
            if (send(connection, answer.bytes.data() + k, 1, 0) != 1) {
                break;
            }
            std::this_thread::sleep_for(answer.drip);
        }
    }
    shutdown(connection, SD_SEND);
    closesocket(connection);
}

}  // namespace tarnix::testing
