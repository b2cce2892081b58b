#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Math.h"

#include <functional>

namespace engine {

// An action that does its work in one go and takes no time.
class Instant : public Action {
public:
    float advance(float dt) override;
    float duration() const override { return 0; }

protected:
    virtual void execute() = 0;
};

class Call : public Instant {
public:
    static Ref<Call> create(std::function<void()> fn);

protected:
    void execute() override;

private:
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

class Show : public Instant {
public:
    static Ref<Show> create();

protected:
    void execute() override;
};

class Hide : public Instant {
public:
    static Ref<Hide> create();

protected:
    void execute() override;
};

// Puts the target at a position at once.
class Place : public Instant {
public:
    static Ref<Place> create(Vec2 position);

protected:
    void execute() override;

private:
    explicit Place(Vec2 p) : position_(p) {}
    Vec2 position_;
};

class RemoveSelf : public Instant {
public:
    static Ref<RemoveSelf> create();

protected:
    void execute() override;
};

} // namespace engine
