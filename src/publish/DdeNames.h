// The names under which the readings are published by DDE, and how a service
// name is taken from a given text.
#pragma once

#include <string>
#include <string_view>

namespace tarnix {

// The service name start-up registers in place of the default one.
constexpr std::string_view DdeServiceName = "Tarnix";
// The table's topic, matched without regard to case.
constexpr std::string_view DdeTopicName = "PTData";
// The table's item, matched exactly.
constexpr std::string_view DdeItemName = "Live";
// The topic with one item per reading, and the standard topic that says what
// the server offers; both matched without regard to case, as are their items.
constexpr std::string_view DdeReadingsTopicName = "Readings";
constexpr std::string_view DdeSystemTopicName = "System";
// The topic of the alarms the plant's channel file sets limits for.
constexpr std::string_view DdeAlarmsTopicName = "Alarms";

// The service name a text gives: its file-name part (after the last '\', '/' or
// ':') up to its first '.'. "C:\Plant\Tarnix.exe" gives "Tarnix", and so does
// "Tarnix".
std::string DdeServiceNameOf(std::string_view text);

}  // namespace tarnix
