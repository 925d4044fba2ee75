#include "feed/HttpTransport.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "common/DurationText.h"
#include "common/Exception.h"
#include "common/SystemErrorText.h"
#include "common/WideText.h"
#include "feed/FeedAuthorization.h"

namespace tarnix {

namespace {

// How long the name and the connection may take at the most; the request's
// deadline covers them too.
constexpr int ResolveTimeoutMs = 5000;
constexpr int ConnectTimeoutMs = 5000;

// This much of an answer's body is read to tell a partial write from a
// refusal and to count the rejected lines it lists; a list longer than this
// cannot be counted and the batch goes in smaller ones.
constexpr std::size_t ReadWords = 64 * 1024;
// An accepted batch's answer body is read to its end up to this.
constexpr std::size_t LongestBody = 1 << 20;

// The system's HTTP client's own errors, which the system's messages lack.
std::string HttpErrorText(DWORD error) {
    switch (error) {
        case ERROR_WINHTTP_TIMEOUT:
            return "error 12002: no answer in time";
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            return "error 12007: the host name is not known";
        case ERROR_WINHTTP_CANNOT_CONNECT:
            return "error 12029: cannot connect";
        case ERROR_WINHTTP_CONNECTION_ERROR:
            return "error 12030: the connection was broken";
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
            return "error 12152: the answer is no HTTP";
        case ERROR_WINHTTP_SECURE_FAILURE:
            return "error 12175: the secure connection failed (certificate or TLS)";
        default:
            return ErrorCodeText(error);
    }
}

// A header of the answer (or all of them), or empty.
std::string AnswerHeader(HINTERNET request, DWORD query) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                        &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) {
        return "";
    }
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                            WINHTTP_NO_HEADER_INDEX) == FALSE) {
        return "";
    }
    text.resize(size / sizeof(wchar_t));
    return Narrowed(text, CP_UTF8);
}

}  // namespace

// One request, made on a thread of its own; shared by it and the sender.
struct HttpTransport::Exchange {
    std::mutex lock;
    std::condition_variable ended;
    // Guarded by lock.
    bool done = false;
    bool abandoned = false;
    HttpHandle request;
    FeedAnswer answer;
};

const HttpTransport::Purpose HttpTransport::HistorianLines{"text/plain; charset=utf-8",
                                                           "the historian feed"};

HttpTransport::HttpTransport(const FeedAddress& address, const std::string& token,
                             std::chrono::milliseconds requestDeadline, const Purpose& purpose)
    : address_(address),
      headers_(Widened("Content-Type: " + purpose.contentType + "\r\n" + AuthorizationHeader(token),
                       CP_UTF8)),
      requestDeadline_(requestDeadline) {
    session_.Reset(WinHttpOpen(L"Tarnix", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0));
    if (session_) {
        const int deadline = static_cast<int>(requestDeadline_.count());
        WinHttpSetTimeouts(session_.Get(), std::min(ResolveTimeoutMs, deadline),
                           std::min(ConnectTimeoutMs, deadline), deadline, deadline);
        // The credentials go to the engine's address alone: a redirect is
        // answered as a refusal, never followed.
        DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        WinHttpSetOption(session_.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
        connection_.Reset(WinHttpConnect(session_.Get(), Widened(address_.host, CP_UTF8).c_str(),
                                         address_.port, 0));
    }
    if (!connection_) {
        throw Exception("Cannot start " + purpose.what + ", " + HttpErrorText(GetLastError()));
    }
}

FeedAnswer HttpTransport::Post(std::string body, const std::function<bool()>& stopping) {
    if (abandoned_) {
        std::lock_guard<std::mutex> hold(abandoned_->lock);
        if (!abandoned_->done) {
            return FeedAnswer::Failure(
                FeedFailure::Unreachable,
                "error 12002: no whole answer within " + DurationText(requestDeadline_));
        }
    }
    abandoned_.reset();
    auto exchange = std::make_shared<Exchange>();
    std::thread([self = shared_from_this(), exchange, body = std::move(body)] {
        FeedAnswer answer = self->MakeRequest(body, *exchange);
        std::lock_guard<std::mutex> hold(exchange->lock);
        exchange->answer = std::move(answer);
        exchange->done = true;
        exchange->request.Reset();
        exchange->ended.notify_all();
    }).detach();

    const auto deadline = std::chrono::steady_clock::now() + requestDeadline_;
    std::unique_lock<std::mutex> hold(exchange->lock);
    while (!exchange->done && std::chrono::steady_clock::now() < deadline) {
        exchange->ended.wait_until(hold, std::min(deadline, std::chrono::steady_clock::now() +
                                                                std::chrono::milliseconds(100)));
        if (stopping()) {
            break;
        }
    }
    if (exchange->done) {
        return exchange->answer;
    }
    // Given up: the request is broken off where the system can, and its
    // thread ends on its own.
    exchange->abandoned = true;
    exchange->request.Reset();
    abandoned_ = exchange;
    return FeedAnswer::Failure(FeedFailure::Unreachable, "error 12002: no whole answer within " +
                                                             DurationText(requestDeadline_));
}

FeedAnswer HttpTransport::MakeRequest(const std::string& body, Exchange& exchange) {
    HttpHandle opened(WinHttpOpenRequest(connection_.Get(), L"POST",
                                         Widened(address_.pathAndQuery, CP_UTF8).c_str(), nullptr,
                                         WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                         address_.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!opened) {
        return FeedAnswer::Failure(FeedFailure::Unreachable, HttpErrorText(GetLastError()));
    }
    // The exchange owns the request from here: the sender closes it when it
    // gives up, which breaks it off where the system can.
    const HINTERNET request = opened.Get();
    {
        std::lock_guard<std::mutex> hold(exchange.lock);
        if (exchange.abandoned) {
            return FeedAnswer::Failure(FeedFailure::Unreachable, "abandoned");
        }
        exchange.request.Reset(opened.Release());
    }
    DWORD disable = WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &disable, sizeof disable);
    DWORD receiveTimeout = static_cast<DWORD>(requestDeadline_.count());
    WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &receiveTimeout,
                     sizeof receiveTimeout);
    const auto length = static_cast<DWORD>(body.size());
    if (WinHttpSendRequest(request, headers_.c_str(), static_cast<DWORD>(-1),
                           const_cast<char*>(body.data()), length, length, 0) == FALSE ||
        WinHttpReceiveResponse(request, nullptr) == FALSE) {
        return FeedAnswer::Failure(FeedFailure::Unreachable, HttpErrorText(GetLastError()));
    }
    return ReadAnswer(request,
                      static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')));
}

FeedAnswer HttpTransport::ReadAnswer(HINTERNET request, std::size_t lines) {
    DWORD status = 0;
    DWORD size = sizeof status;
    if (WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                            WINHTTP_NO_HEADER_INDEX) == FALSE) {
        return FeedAnswer::Failure(FeedFailure::Unreachable, HttpErrorText(GetLastError()));
    }
    // Headers that do not end in an empty line were cut off, which the
    // system's client lets pass: such an answer accepts nothing.
    const std::string raw = AnswerHeader(request, WINHTTP_QUERY_RAW_HEADERS_CRLF);
    if (raw.size() < 4 || raw.compare(raw.size() - 4, 4, "\r\n\r\n") != 0) {
        return FeedAnswer::Failure(FeedFailure::Unreachable,
                                   "HTTP " + std::to_string(status) + ", its headers cut off");
    }
    // The body to its end: an answer cut off before it accepts nothing.
    std::string words;
    std::size_t bodySize = 0;
    char piece[4096];
    DWORD read = 0;
    for (;;) {
        if (WinHttpReadData(request, piece, sizeof piece, &read) == FALSE) {
            return FeedAnswer::Failure(FeedFailure::Unreachable,
                                       "HTTP " + std::to_string(status) + ", " +
                                           HttpErrorText(GetLastError()) + " in the answer");
        }
        if (read == 0 || bodySize > LongestBody) {
            break;
        }
        bodySize += read;
        if (words.size() < ReadWords) {
            words.append(piece, std::min<std::size_t>(read, ReadWords - words.size()));
        }
    }
    const std::string length = AnswerHeader(request, WINHTTP_QUERY_CONTENT_LENGTH);
    if (!length.empty() && bodySize <= LongestBody && length != std::to_string(bodySize)) {
        return FeedAnswer::Failure(FeedFailure::Unreachable,
                                   "HTTP " + std::to_string(status) + ", its body cut off");
    }
    const bool whole = words.size() == bodySize;
    return JudgeAnswer(
        EngineAnswer{static_cast<int>(status), AnswerHeader(request, WINHTTP_QUERY_LOCATION),
                     std::move(words), whole},
        lines);
}

}  // namespace tarnix
