// The one way a part says "this changed" to whoever shows it: observers
// subscribe with a function, are told the current value at once and then every
// new one, and stay subscribed for as long as they keep the Subscription they
// were given.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tarnix {

// An observer's place among a subject's observers: ends it when it goes (or
// at End), so that a window going away cannot be told of a change after. It
// may outlive the subject; it then has nothing left to end.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> end) : end_(std::move(end)) {}
    Subscription(Subscription&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            End();
            end_ = std::exchange(other.end_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { End(); }

    void End() {
        if (end_) {
            std::exchange(end_, nullptr)();
        }
    }

private:
    std::function<void()> end_;
};

template <class Value>
class Observers {
public:
    using Observer = std::function<void(const Value&)>;

    Observers() = default;
    Observers(const Observers&) = delete;
    Observers& operator=(const Observers&) = delete;

    // Adds observer and calls it with current at once, so that an observer
    // attached late starts from what is there.
    Subscription Subscribe(Observer observer, const Value& current) {
        const int id = list_->nextId++;
        list_->entries.emplace_back(id, observer);
        observer(current);
        return Subscription([list = std::weak_ptr<List>(list_), id] {
            if (const std::shared_ptr<List> alive = list.lock()) {
                std::erase_if(alive->entries,
                              [id](const auto& entry) { return entry.first == id; });
            }
        });
    }

    // An observer may subscribe, end a subscription (its own or another) or
    // cause a further change while being told: only those still subscribed
    // when their turn comes are called, each through a copy that outlives its
    // own ending.
    void Notify(const Value& value) const {
        std::vector<int> ids;
        ids.reserve(list_->entries.size());
        for (const auto& entry : list_->entries) {
            ids.push_back(entry.first);
        }
        for (int id : ids) {
            const auto& entries = list_->entries;
            const auto it = std::find_if(entries.begin(), entries.end(),
                                         [id](const auto& entry) { return entry.first == id; });
            if (it != entries.end()) {
                const Observer observer = it->second;
                observer(value);
            }
        }
    }

private:
    struct List {
        int nextId = 1;
        std::vector<std::pair<int, Observer>> entries;
    };
    // Shared with the subscriptions, which may outlive the subject.
    std::shared_ptr<List> list_ = std::make_shared<List>();
};

// A value and its observers: the one owner sets it, every reader observes it
// or reads it when it needs it.
template <class Value>
class Observed {
public:
    explicit Observed(Value initial) : value_(std::move(initial)) {}

    const Value& Get() const { return value_; }

    // Tells the observers only of a change.
    void Set(Value value) {
        if (value == value_) {
            return;
        }
        value_ = std::move(value);
        observers_.Notify(value_);
    }

    // Reading a value includes following it: a reader holding it const may
    // subscribe.
    Subscription Subscribe(typename Observers<Value>::Observer observer) const {
        return observers_.Subscribe(std::move(observer), value_);
    }

private:
    Value value_;
    mutable Observers<Value> observers_;
};

}  // namespace tarnix
