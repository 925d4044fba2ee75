#include "publish/DdeItemValue.h"

namespace tarnix {

namespace {

constexpr std::string_view LineEnd = "\r\n";

}  // namespace

std::vector<std::string> SplitDdeLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(LineEnd, start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + LineEnd.size();
    }
    return lines;
}

void DdeItemValue::SetText(std::string text) {
    lines_.clear();
    lines_.push_back(std::move(text));
    data_ = lines_.front();
    data_.append(LineEnd);
}

void DdeItemValue::SetLinesFromText(std::string_view text) {
    lines_ = SplitDdeLines(text);
    data_.clear();
    for (const std::string& line : lines_) {
        data_.append(line);
        data_.append(LineEnd);
    }
}

std::string DdeItemValue::Text() const {
    return lines_.empty() ? std::string() : lines_.front();
}

}  // namespace tarnix
