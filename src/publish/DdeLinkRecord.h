// The bytes "Copy DDE" puts on the clipboard, so that a DDE-aware program can
// paste a live link to the table.
#pragma once

#include <string>
#include <string_view>

namespace tarnix {

// The record of the "Link" clipboard format: service, topic and item, each
// followed by one NUL, nothing after the last: "Tarnix\0PTData\0Live\0".
std::string DdeLinkRecord(std::string_view service, std::string_view topic, std::string_view item);

// The CF_TEXT bytes: the item's single-text value and its NUL.
std::string DdeClipboardText(std::string_view itemText);

}  // namespace tarnix
