#include "windows/PaintFailures.h"

namespace tarnix {

void PaintFailures::Failed(const std::string& reason) {
    failures_.Happened("Cannot draw the " + what_ + ": " + reason);
}

void PaintFailures::Painted() {
    const std::int64_t failed = failures_.Polls();
    failures_.End([&](const std::string&) {
        return "Drew the " + what_ + " again after " + std::to_string(failed) +
               (failed == 1 ? " failed paint." : " failed paints.");
    });
}

}  // namespace tarnix
