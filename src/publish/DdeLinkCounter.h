// How many DDE conversations hold what the polls publish (those on the topics
// "PTData", "Readings" and "Alarms", not "System"), and the text the main
// window's DDE label shows for that. The server reports conversations opening
// and closing; the main window subscribes and sets its label.
#pragma once

#include <string>

#include "common/Observers.h"

namespace tarnix {

class DdeLinkCounter {
public:
    // A conversation on "PTData" or "Readings" was opened / closed.
    void Opened();
    void Closed();

    int Count() const { return count_; }

    // "DDE Links: N" while conversations are open, empty when none are.
    std::string LabelText() const;

    // Called after every change, and once at once on subscribing, so the label
    // is right from the moment it is connected.
    Subscription Subscribe(Observers<DdeLinkCounter>::Observer observer);

private:
    int count_ = 0;
    Observers<DdeLinkCounter> observers_;
};

}  // namespace tarnix
