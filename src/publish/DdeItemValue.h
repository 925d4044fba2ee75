// The value of the DDE item "Live" as the server holds it: a list of lines. What
// a client receives is the lines joined, each followed by CR LF; the item's
// single-text value (what "Copy DDE" puts on the clipboard) is its first line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnix {

class DdeItemValue {
public:
    // The whole text becomes one line, line breaks and all, so a client receives
    // it followed by one more CR LF.
    void SetText(std::string text);

    // The text split at its CR LF line ends; a final CR LF starts no empty line,
    // so a text ending in CR LF is received exactly as it is.
    void SetLinesFromText(std::string_view text);

    const std::vector<std::string>& Lines() const { return lines_; }

    // The first line, or empty while there are no lines.
    std::string Text() const;

    // What a request or an advise transfers, before its NUL: every line followed
    // by CR LF; empty while there are no lines.
    const std::string& Data() const { return data_; }

private:
    std::vector<std::string> lines_;
    std::string data_;
};

// A text split at its CR LF line ends, as SetLinesFromText keeps it.
std::vector<std::string> SplitDdeLines(std::string_view text);

}  // namespace tarnix
