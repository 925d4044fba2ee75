// The historian feed's HTTP: a batch's body (one line a point) posted to the engine's write
// address with the system's HTTP client, and the answer read whole and judged
// (see FeedAnswer). Each request runs on a thread of its own, so that the
// sender can give up on it at its deadline whatever the system's client does;
// a request given up holds the next back until it has ended, so that an engine
// that holds requests open holds one thread at the most. Only a whole answer
// (its status and headers complete) accepts a batch, and one request has one
// deadline for everything: connecting, sending, the answer and its body.
//
// The engine's address is the only one the body and the credentials go to:
// an answer that points elsewhere (a redirect) is a refusal, never followed.
#pragma once

#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "common/OwnedHandle.h"
#include "feed/FeedAnswer.h"
#include "parsing/FeedSettings.h"

namespace tarnix {

// A handle of the system's HTTP client (a session, a connection, a request),
// closed when its owner goes or is reset.
struct HttpHandleTraits {
    using Handle = HINTERNET;
    static bool Valid(HINTERNET) { return true; }
    static void Free(HINTERNET handle) { WinHttpCloseHandle(handle); }
};
using HttpHandle = OwnedHandle<HttpHandleTraits>;

class HttpTransport : public std::enable_shared_from_this<HttpTransport> {
public:
    // What is posted, and what for: the historian's lines, or a web hook's
    // JSON.
    struct Purpose {
        // "Content-Type" of the bodies.
        std::string contentType;
        // For the line when the client cannot be started: "the historian
        // feed".
        std::string what;
    };
    static const Purpose HistorianLines;

    // Made by std::make_shared: a request's thread holds it until the request
    // has ended. token is the engine's credentials (see FeedAuthorization.h),
    // kept only to be sent. Raises Exception when the system's HTTP client
    // cannot be started.
    HttpTransport(const FeedAddress& address, const std::string& token,
                  std::chrono::milliseconds requestDeadline,
                  const Purpose& purpose = HistorianLines);

    // Posts body and waits for the answer until the deadline, or until
    // stopping (asked every 100 ms) says to give up. One thread at a time.
    FeedAnswer Post(std::string body, const std::function<bool()>& stopping);

private:
    struct Exchange;

    // On the request's own thread.
    FeedAnswer MakeRequest(const std::string& body, Exchange& exchange);
    // The answer to a body of lines lines.
    FeedAnswer ReadAnswer(HINTERNET request, std::size_t lines);

    const FeedAddress address_;
    const std::wstring headers_;
    const std::chrono::milliseconds requestDeadline_;
    HttpHandle session_;
    HttpHandle connection_;
    // A request given up at its deadline and not yet ended.
    std::shared_ptr<Exchange> abandoned_;
};

}  // namespace tarnix
