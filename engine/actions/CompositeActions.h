#pragma once

#include <memory>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

using FiniteActions = std::vector<std::unique_ptr<FiniteTimeAction>>;

namespace detail {
template <typename... Actions>
FiniteActions collect(Actions&&... actions) {
    FiniteActions collected;
    collected.reserve(sizeof...(actions));
    (collected.push_back(std::forward<Actions>(actions)), ...);
    return collected;
}
}  // namespace detail

/// Runs its actions one after the other; time left over at the end of one goes to the next.
class Sequence : public IntervalAction {
public:
    template <typename... Actions>
    static std::unique_ptr<Sequence> make(Actions&&... actions) {
        return std::make_unique<Sequence>(detail::collect(std::forward<Actions>(actions)...));
    }
    explicit Sequence(FiniteActions actions);

    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;
    void cancel() override;

private:
    static float totalDuration(const FiniteActions& actions);
    int indexAt(double time) const;
    void finishChild(int index);
    void startChild(int index);

    FiniteActions actions_;
    std::vector<double> startTimes_;
    int current_ = -1;
};

/// Runs its actions at the same time; it lasts as long as the longest.
class Spawn : public IntervalAction {
public:
    template <typename... Actions>
    static std::unique_ptr<Spawn> make(Actions&&... actions) {
        return std::make_unique<Spawn>(detail::collect(std::forward<Actions>(actions)...));
    }
    explicit Spawn(FiniteActions actions);

    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;
    void cancel() override;

private:
    static float longestDuration(const FiniteActions& actions);

    FiniteActions actions_;
};

/// Runs an action a number of times.
class Repeat : public IntervalAction {
public:
    static std::unique_ptr<Repeat> make(std::unique_ptr<FiniteTimeAction> action, int times);
    Repeat(std::unique_ptr<FiniteTimeAction> action, int times);

    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;
    void cancel() override;

private:
    std::unique_ptr<FiniteTimeAction> action_;
    int times_;
    int round_ = 0;
};

/// Runs an action again and again until it is stopped.
class RepeatForever : public Action {
public:
    static std::unique_ptr<RepeatForever> make(std::unique_ptr<IntervalAction> action);
    explicit RepeatForever(std::unique_ptr<IntervalAction> action) : action_(std::move(action)) {}

    void startWithTarget(Node* target) override;
    void step(float seconds) override;
    bool isDone() const override { return false; }
    void stop() override;
    void cancel() override;

private:
    std::unique_ptr<IntervalAction> action_;
};

}  // namespace engine
