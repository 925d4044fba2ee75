// How many DDE conversations are open on the topic "PTData", and the text the
// main window's DDE label shows for that. The server reports conversations
// opening and closing; the main window subscribes and sets its label.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tarnix {

class DdeLinkCounter {
public:
    // A conversation on "PTData" was opened / closed.
    void PTDataOpen();
    void PTDataClose();

    int DdeLinkCount() const { return count_; }

    // "DDE Links: N" while conversations are open, empty when none are.
    std::string DdeLabelText() const;

    // Called after every change, and once at once on subscribing, so the label
    // is right from the moment it is connected.
    using Observer = std::function<void(const DdeLinkCounter&)>;
    void Subscribe(Observer observer);

private:
    void UpdateDdeLabel();

    int count_ = 0;
    std::vector<Observer> observers_;
};

}  // namespace tarnix
