// A condition told to a person only once it has held for a while (the board
// giving no readings for a minute, the historian out of reach for ten), and
// told again once when it is over, never per poll: a condition that comes and
// goes within the while is never told.
#pragma once

#include <chrono>
#include <optional>

namespace tarnix {

class HeldCondition {
public:
    enum class Change { None, Began, Ended };

    explicit HeldCondition(std::chrono::milliseconds holdFor) : holdFor_(holdFor) {}

    // The condition as it is at now (on a clock that only goes forward):
    // Began the first time it has held holdFor, Ended the first time it does
    // not hold after that.
    Change Update(bool holds, std::chrono::milliseconds now);

    // Began has been told and Ended not yet.
    bool Told() const { return told_; }

private:
    const std::chrono::milliseconds holdFor_;
    std::optional<std::chrono::milliseconds> since_;
    bool told_ = false;
};

}  // namespace tarnix
