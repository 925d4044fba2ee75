#include "notify/WebHookWayOut.h"

#include "notify/NotificationJson.h"

namespace tarnix {

namespace {

const HttpTransport::Purpose HookJson{"application/json; charset=utf-8", "the web hook"};

}  // namespace

WebHookWayOut::WebHookWayOut(const FeedAddress& hook, std::chrono::milliseconds deadline)
    : host_(hook.host), transport_(std::make_shared<HttpTransport>(hook, "", deadline, HookJson)) {}

WayOut::Result WebHookWayOut::Deliver(const Notification& notification,
                                      const std::function<bool()>& stopping) {
    const FeedAnswer answer = transport_->Post(NotificationJson(notification), stopping);
    if (answer.outcome == FeedAnswer::Outcome::Accepted) {
        return {};
    }
    return {Result::Kind::TryAgain, answer.why};
}

}  // namespace tarnix
