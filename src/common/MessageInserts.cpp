#include "common/MessageInserts.h"

namespace tarnix {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string FillMessageInserts(std::string_view text, const std::vector<std::string>& values) {
    std::string filled;
    filled.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c != '%' || at + 1 == text.size()) {
            filled += c;
            ++at;
            continue;
        }
        const char next = text[at + 1];
        if (next == '%') {
            filled.append(text.substr(at, 2));
            at += 2;
            continue;
        }
        if (next < '1' || next > '9') {
            filled += c;
            ++at;
            continue;
        }
        // An insert number has one or two digits.
        std::size_t end = at + 2;
        int number = next - '0';
        if (end < text.size() && IsDigit(text[end])) {
            number = number * 10 + (text[end] - '0');
            ++end;
        }
        // A format such as !s! or !lu! belongs to the insert.
        if (end < text.size() && text[end] == '!') {
            const std::size_t close = text.find('!', end + 1);
            if (close != std::string_view::npos) {
                end = close + 1;
            }
        }
        if (static_cast<std::size_t>(number) > values.size()) {
            while (!filled.empty() && (filled.back() == ' ' || filled.back() == '\t')) {
                filled.pop_back();
            }
            return filled;
        }
        filled += values[static_cast<std::size_t>(number) - 1];
        at = end;
    }
    return filled;
}

}  // namespace tarnix
