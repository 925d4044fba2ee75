// The one way a part says "this changed" to whoever shows it: observers
// subscribe with a function, are told the current value at once and then every
// new one, and unsubscribe by the id they were given.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace tarnix {

template <class Value>
class Observers {
public:
    using Observer = std::function<void(const Value&)>;

    // Adds observer and calls it with current at once, so that an observer
    // attached late starts from what is there. An observer that lives shorter
    // than the subject (a window) unsubscribes before it goes.
    int Subscribe(Observer observer, const Value& current) {
        const int id = nextId_++;
        observers_.emplace_back(id, observer);
        observer(current);
        return id;
    }

    void Unsubscribe(int id) {
        std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
    }

    // An observer may subscribe, unsubscribe (itself or another) or cause a
    // further change while being told: only those still subscribed when their
    // turn comes are called, each through a copy that outlives its own
    // unsubscribing.
    void Notify(const Value& value) const {
        std::vector<int> ids;
        ids.reserve(observers_.size());
        for (const auto& entry : observers_) {
            ids.push_back(entry.first);
        }
        for (int id : ids) {
            const auto it = std::find_if(observers_.begin(), observers_.end(),
                                         [id](const auto& entry) { return entry.first == id; });
            if (it != observers_.end()) {
                const Observer observer = it->second;
                observer(value);
            }
        }
    }

private:
    int nextId_ = 1;
    std::vector<std::pair<int, Observer>> observers_;
};

}  // namespace tarnix
