#include "feed/HttpFeed.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "common/DurationText.h"
#include "common/Exception.h"
#include "common/OwnedHandle.h"
#include "common/SystemErrorText.h"
#include "common/WideText.h"
#include "feed/FeedAnswer.h"
#include "feed/FeedAuthorization.h"
#include "feed/FeedBatchSize.h"
#include "feed/FeedHealth.h"
#include "feed/FeedQueue.h"
#include "feed/LineProtocol.h"

namespace tarnix {

namespace {

// How long the name and the connection may take at the most; the request's
// deadline covers them too.
constexpr int ResolveTimeoutMs = 5000;
constexpr int ConnectTimeoutMs = 5000;

// This much of an answer's body is read to tell a partial write from a
// refusal.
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

// A handle of the system's HTTP client (a session, a connection, a request),
// closed when its owner goes or is reset.
struct HttpHandleTraits {
    using Handle = HINTERNET;
    static bool Valid(HINTERNET) { return true; }
    static void Free(HINTERNET handle) { WinHttpCloseHandle(handle); }
};
using HttpHandle = OwnedHandle<HttpHandleTraits>;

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

// One request, made on a thread of its own so that the sender can give up on
// it at its deadline whatever the system's client does; shared by both.
struct HttpFeed::Exchange {
    std::mutex lock;
    std::condition_variable ended;
    // Guarded by lock.
    bool done = false;
    bool abandoned = false;
    HttpHandle request;
    FeedAnswer answer;
};

// What the sending thread shares with the window's thread; a request's
// thread holds it too, so that it may outlive the feed.
class HttpFeed::Sender {
public:
    Sender(const FeedAddress& address, const std::string& station, const std::string& token,
           std::chrono::milliseconds requestDeadline);

    // On the sending thread, until Stop.
    void Run(const std::shared_ptr<Sender>& self);
    // Tells the sending thread to stop; it gives up its request at once.
    void Stop();

    void Add(const FeedPoint& point);
    void AddEarlier(const std::vector<FeedPoint>& points);
    std::vector<std::string> TakeLines();
    std::string StateText() const;
    bool GettingThrough() const;

private:
    // Sends body and waits for the answer until the deadline or a stop; the
    // lock is not held.
    FeedAnswer Post(const std::shared_ptr<Sender>& self, std::string body);
    // On the request's own thread.
    FeedAnswer MakeRequest(const std::string& body, HttpFeed::Exchange& exchange);
    FeedAnswer ReadAnswer(HINTERNET request);

    const FeedAddress address_;
    const std::string escapedStation_;
    const std::wstring headers_;
    const std::chrono::milliseconds requestDeadline_;
    HttpHandle session_;
    HttpHandle connection_;

    mutable std::mutex lock_;
    std::condition_variable wake_;
    // Guarded by lock_.
    FeedQueue queue_;
    FeedHealth health_;
    bool stopping_ = false;
    // The thread waits for polls, with nothing left to send: only then does
    // a poll wake it (waking costs the poll more than its copy).
    bool idle_ = false;
    std::chrono::steady_clock::time_point nextTry_{};
    // A request given up at its deadline and not yet ended: no other is
    // begun while it lasts, so that an engine that holds requests open
    // holds one thread at the most.
    std::shared_ptr<HttpFeed::Exchange> abandoned_;
    // Only on the sending thread.
    FeedBatchSize batchSize_;
};

HttpFeed::Sender::Sender(const FeedAddress& address, const std::string& station,
                         const std::string& token, std::chrono::milliseconds requestDeadline)
    : address_(address),
      escapedStation_(EscapeTagValue(station)),
      headers_(Widened("Content-Type: text/plain; charset=utf-8\r\n" + AuthorizationHeader(token),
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
        throw Exception("Cannot start the historian feed, " + HttpErrorText(GetLastError()));
    }
}

void HttpFeed::Sender::Stop() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
}

void HttpFeed::Sender::Add(const FeedPoint& point) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.Add(point);
        if (const std::optional<FeedSpan> letGo = queue_.TakeLetGo()) {
            health_.LetGo(*letGo);
        }
        wake = idle_;
    }
    if (wake) {
        wake_.notify_all();
    }
}

void HttpFeed::Sender::AddEarlier(const std::vector<FeedPoint>& points) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.AddEarlier(points);
    }
    wake_.notify_all();
}

std::vector<std::string> HttpFeed::Sender::TakeLines() {
    std::lock_guard<std::mutex> hold(lock_);
    return health_.TakeLines();
}

std::string HttpFeed::Sender::StateText() const {
    std::lock_guard<std::mutex> hold(lock_);
    return "Historian: " + health_.StateWord(queue_.Waiting());
}

bool HttpFeed::Sender::GettingThrough() const {
    std::lock_guard<std::mutex> hold(lock_);
    return health_.GettingThrough();
}

void HttpFeed::Sender::Run(const std::shared_ptr<Sender>& self) {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        wake_.wait_until(hold, nextTry_, [this] {
            return stopping_ ||
                   (queue_.Waiting() > 0 && std::chrono::steady_clock::now() >= nextTry_);
        });
        if (stopping_) {
            return;
        }
        if (queue_.Waiting() == 0 || std::chrono::steady_clock::now() < nextTry_) {
            idle_ = queue_.Waiting() == 0;
            wake_.wait(hold, [this] { return stopping_ || queue_.Waiting() > 0; });
            idle_ = false;
            continue;
        }
        const FeedQueue::Batch batch = queue_.Oldest(batchSize_.Limit());
        hold.unlock();
        std::string body;
        for (const FeedPoint& point : batch.points) {
            AppendPointLine(body, escapedStation_, point);
        }
        // Polls without a single reading have no line: nothing to send.
        FeedAnswer answer = body.empty() ? FeedAnswer::Accepted() : Post(self, std::move(body));
        std::optional<std::string> smaller;
        if (answer.outcome == FeedAnswer::Outcome::TooLarge &&
            !batchSize_.TooLarge(batch.points.size(), smaller)) {
            answer.outcome = FeedAnswer::Outcome::Failed;
        }
        hold.lock();
        const auto now = std::chrono::steady_clock::now();
        const auto steadyNow =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
        switch (answer.outcome) {
            case FeedAnswer::Outcome::AcceptedPartly:
                health_.Dropped(answer.dropped, answer.why);
                [[fallthrough]];
            case FeedAnswer::Outcome::Accepted:
                batchSize_.Accepted(batch.points.size());
                queue_.Accepted(batch);
                health_.Sent(batch.points.size(), queue_.Waiting(), steadyNow);
                break;
            case FeedAnswer::Outcome::TooLarge:
                // Offered again at once, in a smaller batch.
                if (smaller) {
                    health_.Say(*smaller);
                }
                continue;
            case FeedAnswer::Outcome::Failed:
                if (!stopping_) {
                    health_.Failed(answer.failure, answer.why, steadyNow);
                }
                break;
        }
        nextTry_ = now + health_.Pause();
    }
}

FeedAnswer HttpFeed::Sender::Post(const std::shared_ptr<Sender>& self, std::string body) {
    if (abandoned_) {
        std::lock_guard<std::mutex> hold(abandoned_->lock);
        if (!abandoned_->done) {
            return FeedAnswer::Failure(
                FeedFailure::Unreachable,
                "error 12002: no whole answer within " + DurationText(requestDeadline_));
        }
    }
    abandoned_.reset();
    auto exchange = std::make_shared<HttpFeed::Exchange>();
    std::thread([self, exchange, body = std::move(body)] {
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
        std::lock_guard<std::mutex> stop(lock_);
        if (stopping_) {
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

FeedAnswer HttpFeed::Sender::MakeRequest(const std::string& body, HttpFeed::Exchange& exchange) {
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
    return ReadAnswer(request);
}

FeedAnswer HttpFeed::Sender::ReadAnswer(HINTERNET request) {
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
    return JudgeAnswer(static_cast<int>(status), AnswerHeader(request, WINHTTP_QUERY_LOCATION),
                       words);
}

HttpFeed::HttpFeed(const FeedAddress& address, const std::string& station, const std::string& token,
                   std::chrono::milliseconds requestDeadline)
    : sender_(std::make_shared<Sender>(address, station, token, requestDeadline)),
      sending_([sender = sender_] { sender->Run(sender); }) {}

HttpFeed::~HttpFeed() {
    sender_->Stop();
    sending_.join();
}

void HttpFeed::Add(const PollRecord& poll) {
    sender_->Add(FeedPoint{poll.utcSeconds, poll.thousandths});
}

void HttpFeed::AddEarlier(const std::vector<FeedPoint>& points) {
    sender_->AddEarlier(points);
}

std::vector<std::string> HttpFeed::TakeLines() {
    return sender_->TakeLines();
}

std::string HttpFeed::StateText() const {
    return sender_->StateText();
}

bool HttpFeed::GettingThrough() const {
    return sender_->GettingThrough();
}

}  // namespace tarnix
