/*
 * Builds the same list of environment variables for every notification by looking up each name
 * among the fields NotificationFields gives. A name not found there still yields its variable,
 * with an empty value.
 */
#include "notify/NotificationVariables.h"

#include <algorithm>
#include <cctype>

namespace tarnix {

std::vector<NotificationVariable> NotificationVariables(const Notification& notification) {
    const std::vector<NotificationField> fields = NotificationFields(notification);
    std::vector<NotificationVariable> variables;
    for (const char* name : {"event", "text", "station", "time", "channel", "name", "reading",
                             "limit", "unit", "user"}) {
        std::string variable = std::string("TARNIX_") + name;
        // The names are plain ASCII, so toupper is never given a negative char.
        std::transform(variable.begin(), variable.end(), variable.begin(),
                       [](char c) { return static_cast<char>(std::toupper(c)); });
        const auto field = std::find_if(fields.begin(), fields.end(), [&](const auto& f) {
            // As string_view the texts are compared; two const char* would compare addresses.
            return std::string_view(f.name) == name;
        });
        variables.emplace_back(std::move(variable), field == fields.end() ? "" : field->value);
    }
    return variables;
}

}  // namespace tarnix
