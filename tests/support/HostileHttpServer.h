// An HTTP server of the tests' own on 127.0.0.1 that answers as a broken or
// hostile engine would: each request gets the answer its script gives, sent
// whole, cut off, or a byte at a time. It records what every request carried,
// so that a test sees where a credential went and how large each batch was.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarnix::testing {

class HostileHttpServer {
public:
    struct Request {
        std::string requestLine;  // "POST /write?db=plant HTTP/1.1"
        std::string headers;      // as sent, CR LF between them
        std::string body;
    };

    struct Answer {
        // Sent as it stands: status line, headers and body.
        std::string bytes;
        // Each byte this long after the one before; zero sends all at once.
        std::chrono::milliseconds drip{0};
        // Nothing is sent and the connection is held until the server ends.
        bool silent = false;
    };

    // script is asked on the server's thread for the answer to each request,
    // numbered from 0; the connection closes after each answer.
    explicit HostileHttpServer(std::function<Answer(int number, const Request&)> script);
    ~HostileHttpServer();

    HostileHttpServer(const HostileHttpServer&) = delete;
    HostileHttpServer& operator=(const HostileHttpServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>/write?db=plant".
    std::string WriteAddress() const;

    std::vector<Request> Requests() const;

    // "HTTP/1.1 <status>" with the given headers and body, Content-Length
    // counted.
    static Answer Status(int status, const std::string& headers = "", const std::string& body = "");

private:
    void Serve();
    void Answer1(std::uintptr_t connection, int number);

    std::function<Answer(int, const Request&)> script_;
    std::uintptr_t listener_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex lock_;
    std::vector<Request> requests_;
    std::vector<std::uintptr_t> open_;
    std::thread thread_;
};

}  // namespace tarnix::testing
