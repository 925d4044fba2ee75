#include "feed/HttpFeed.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/Exception.h"
#include "common/SystemErrorText.h"
#include "common/WideText.h"
#include "feed/FeedAuthorization.h"
#include "feed/FeedHealth.h"
#include "feed/FeedQueue.h"
#include "feed/LineProtocol.h"

namespace tarnix {

namespace {

// How long a try may take at each step: the name, the connection, sending a
// batch and the answer. A batch of 5000 polls of 120 readings is about 7.5 MB.
constexpr int ResolveTimeoutMs = 5000;
constexpr int ConnectTimeoutMs = 5000;
constexpr int SendTimeoutMs = 30000;
constexpr int ReceiveTimeoutMs = 30000;

// How long the program waits at its end for a request under way to break off.
constexpr std::chrono::milliseconds StopWait{2000};

// The engine's words in an answer are cut to this.
constexpr std::size_t LongestWords = 300;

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

// The engine's words, on one line and short.
std::string OneLine(std::string words) {
    std::replace_if(
        words.begin(), words.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; },
        ' ');
    while (!words.empty() && words.back() == ' ') {
        words.pop_back();
    }
    if (words.size() > LongestWords) {
        words.resize(LongestWords);
        words += "...";
    }
    return words;
}

}  // namespace

// What the sending thread shares with the window's thread; the thread holds
// it too, so that it may outlive the feed.
class HttpFeed::Sender {
public:
    Sender(const FeedAddress& address, const std::string& station, const std::string& token);
    ~Sender();

    void Start(std::shared_ptr<Sender> self);
    // Tells the thread to stop and breaks off its request; true when it
    // ended within the wait.
    bool Stop(std::chrono::milliseconds wait);

    void Add(const FeedPoint& point);
    void AddEarlier(const std::vector<FeedPoint>& points);
    std::vector<std::string> TakeLines();
    std::string StateText() const;

private:
    struct Answer {
        bool accepted = false;
        FeedFailure failure = FeedFailure::Unreachable;
        std::string why;
    };

    void Run();
    Answer Post(const std::string& body);
    Answer ReadAnswer(HINTERNET request);
    // Closes the request under way unless Stop already has.
    void EndRequest();

    const FeedAddress address_;
    const std::string escapedStation_;
    const std::wstring headers_;
    HINTERNET session_ = nullptr;
    HINTERNET connection_ = nullptr;

    mutable std::mutex lock_;
    std::condition_variable wake_;
    // Guarded by lock_.
    FeedQueue queue_;
    FeedHealth health_;
    bool stopping_ = false;
    bool ended_ = false;
    // The thread waits for polls, with nothing left to send: only then does
    // a poll wake it (waking costs the poll more than its copy).
    bool idle_ = false;
    HINTERNET request_ = nullptr;
    std::chrono::steady_clock::time_point nextTry_{};
};

HttpFeed::Sender::Sender(const FeedAddress& address, const std::string& station,
                         const std::string& token)
    : address_(address),
      escapedStation_(EscapeTagValue(station)),
      headers_(Widened("Content-Type: text/plain; charset=utf-8\r\n" + AuthorizationHeader(token),
                       CP_UTF8)) {
    session_ = WinHttpOpen(L"Tarnix", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                           WINHTTP_NO_PROXY_BYPASS, 0);
    if (session_ != nullptr) {
        WinHttpSetTimeouts(session_, ResolveTimeoutMs, ConnectTimeoutMs, SendTimeoutMs,
                           ReceiveTimeoutMs);
        connection_ =
            WinHttpConnect(session_, Widened(address_.host, CP_UTF8).c_str(), address_.port, 0);
    }
    if (connection_ == nullptr) {
        const DWORD error = GetLastError();
        if (session_ != nullptr) {
            WinHttpCloseHandle(session_);
        }
        throw Exception("Cannot start the historian feed, " + HttpErrorText(error));
    }
}

HttpFeed::Sender::~Sender() {
    WinHttpCloseHandle(connection_);
    WinHttpCloseHandle(session_);
}

void HttpFeed::Sender::Start(std::shared_ptr<Sender> self) {
    std::thread([self = std::move(self)] {
        self->Run();
        std::lock_guard<std::mutex> hold(self->lock_);
        self->ended_ = true;
        self->wake_.notify_all();
    }).detach();
}

bool HttpFeed::Sender::Stop(std::chrono::milliseconds wait) {
    HINTERNET request = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        std::swap(request, request_);
    }
    wake_.notify_all();
    if (request != nullptr) {
        WinHttpCloseHandle(request);
    }
    std::unique_lock<std::mutex> hold(lock_);
    return wake_.wait_for(hold, wait, [this] { return ended_; });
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

void HttpFeed::Sender::Run() {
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
        const FeedQueue::Batch batch = queue_.Oldest(BatchPoints);
        hold.unlock();
        std::string body;
        for (const FeedPoint& point : batch.points) {
            AppendPointLine(body, escapedStation_, point);
        }
        // Polls without a single reading have no line: nothing to send.
        const Answer answer = body.empty() ? Answer{true, {}, {}} : Post(body);
        hold.lock();
        const auto now = std::chrono::steady_clock::now();
        const auto steadyNow =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
        if (answer.accepted) {
            queue_.Accepted(batch);
            health_.Sent(batch.points.size(), queue_.Waiting(), steadyNow);
        } else if (!stopping_) {
            health_.Failed(answer.failure, answer.why, steadyNow);
        }
        nextTry_ = now + health_.Pause();
    }
}

HttpFeed::Sender::Answer HttpFeed::Sender::Post(const std::string& body) {
    HINTERNET request =
        WinHttpOpenRequest(connection_, L"POST", Widened(address_.pathAndQuery, CP_UTF8).c_str(),
                           nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                           address_.secure ? WINHTTP_FLAG_SECURE : 0);
    if (request == nullptr) {
        return Answer{false, FeedFailure::Unreachable, HttpErrorText(GetLastError())};
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (stopping_) {
            WinHttpCloseHandle(request);
            return Answer{false, FeedFailure::Unreachable, "stopping"};
        }
        request_ = request;
    }
    // The answer's own time-out: without it the system may wait for ever.
    DWORD receiveTimeout = ReceiveTimeoutMs;
    WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &receiveTimeout,
                     sizeof receiveTimeout);
    Answer answer;
    const auto length = static_cast<DWORD>(body.size());
    if (WinHttpSendRequest(request, headers_.c_str(), static_cast<DWORD>(-1),
                           const_cast<char*>(body.data()), length, length, 0) == FALSE ||
        WinHttpReceiveResponse(request, nullptr) == FALSE) {
        answer = Answer{false, FeedFailure::Unreachable, HttpErrorText(GetLastError())};
    } else {
        answer = ReadAnswer(request);
    }
    EndRequest();
    return answer;
}

HttpFeed::Sender::Answer HttpFeed::Sender::ReadAnswer(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof status;
    if (WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                            WINHTTP_NO_HEADER_INDEX) == FALSE) {
        return Answer{false, FeedFailure::Unreachable, HttpErrorText(GetLastError())};
    }
    if (status >= 200 && status < 300) {
        return Answer{true, {}, {}};
    }
    std::string words;
    char piece[512];
    DWORD read = 0;
    while (words.size() <= LongestWords &&
           WinHttpReadData(request, piece, sizeof piece, &read) != FALSE && read > 0) {
        words.append(piece, read);
    }
    const bool heals = status == 408 || status == 429 || status >= 500;
    words = OneLine(words);
    return Answer{false, heals ? FeedFailure::Unreachable : FeedFailure::Refused,
                  "HTTP " + std::to_string(status) + (words.empty() ? "" : ": " + words)};
}

void HttpFeed::Sender::EndRequest() {
    std::lock_guard<std::mutex> hold(lock_);
    if (request_ != nullptr) {
        WinHttpCloseHandle(request_);
        request_ = nullptr;
    }
}

HttpFeed::HttpFeed(const FeedAddress& address, const std::string& station, const std::string& token)
    : sender_(std::make_shared<Sender>(address, station, token)) {
    sender_->Start(sender_);
}

HttpFeed::~HttpFeed() {
    sender_->Stop(StopWait);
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

}  // namespace tarnix
