#include "common/Incident.h"

namespace tarnix {

std::string PollCount(std::int64_t polls) {
    return std::to_string(polls) + (polls == 1 ? " poll" : " polls");
}

bool Incident::Happened(const std::string& line) {
    if (polls_++ > 0) {
        return false;
    }
    told_ = !line.empty();
    if (told_) {
        reporter_.Report(line);
    }
    return true;
}

}  // namespace tarnix
