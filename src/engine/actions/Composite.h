#pragma once

#include "engine/actions/Action.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

// Runs its actions one after another. The time left when one ends goes to the next in the same
// frame, so (0.2 s delay, callback) calls back in the frame that reaches 0.2 s.
class Sequence : public Action {
public:
    static Ref<Sequence> create(std::vector<Ref<Action>> actions);
    static Ref<Sequence> create(std::initializer_list<Ref<Action>> actions)
    {
        return create(std::vector<Ref<Action>>(actions));
    }
    float advance(float dt) override;
    float duration() const override;
    void stop() override;

protected:
    void onStart() override;

private:
    explicit Sequence(std::vector<Ref<Action>> a) : actions_(std::move(a)) {}
    std::vector<Ref<Action>> actions_;
    size_t index_ = 0;
};

// Runs its actions together; done when the longest is done.
class Spawn : public Action {
public:
    static Ref<Spawn> create(std::vector<Ref<Action>> actions);
    static Ref<Spawn> create(std::initializer_list<Ref<Action>> actions)
    {
        return create(std::vector<Ref<Action>>(actions));
    }
    float advance(float dt) override;
    float duration() const override;
    void stop() override;

protected:
    void onStart() override;

private:
    explicit Spawn(std::vector<Ref<Action>> a) : actions_(std::move(a)) {}
    std::vector<Ref<Action>> actions_;
    double elapsed_ = 0;
};

// Runs an action `times` times (0: for ever), restarting it on its target each round.
// A round that takes no time (only instant steps) runs once per frame.
class Repeat : public Action {
public:
    static Ref<Repeat> create(Ref<Action> action, int times);
    float advance(float dt) override;
    float duration() const override;
    void stop() override;

protected:
    void onStart() override;

private:
    Repeat(Ref<Action> a, int times) : inner_(std::move(a)), times_(times > 0 ? times : 0) {}
    Ref<Action> inner_;
    int times_;
    int done_ = 0;
};

class RepeatForever : public Repeat {
public:
    static Ref<Repeat> create(Ref<Action> action) { return Repeat::create(std::move(action), 0); }
};

} // namespace engine
