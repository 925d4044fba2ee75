// Notifications posted to a web hook (Win32 edge): each one's JSON body to
// the hook's address with the system's HTTP client, as the historian feed
// posts its lines: one deadline for the whole request, no redirect followed,
// and only a whole 2xx answer taken as delivered. Anything else (a redirect,
// garbage, a drip of bytes, a reset, a 500) leaves the notification waiting.
// The address may be the hook's secret: only its host is ever named.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "feed/HttpTransport.h"
#include "notify/NotificationSender.h"

namespace tarnix {

class WebHookWayOut : public WayOut {
public:
    static constexpr std::chrono::milliseconds Deadline{30'000};

    // Raises Exception when the system's HTTP client cannot be started.
    explicit WebHookWayOut(const FeedAddress& hook, std::chrono::milliseconds deadline = Deadline);

    // "the web hook at hooks.example.com".
    std::string Name() const override { return "the web hook at " + host_; }
    Result Deliver(const Notification& notification,
                   const std::function<bool()>& stopping) override;

private:
    const std::string host_;
    const std::shared_ptr<HttpTransport> transport_;
};

}  // namespace tarnix
