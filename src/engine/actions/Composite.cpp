/*
 * Combines child actions into one by forwarding start, advance and stop to them. Sequence and
 * Repeat pass the time a child leaves unused to the next child or round, while Spawn gives each
 * unfinished child the same dt. A child step may stop its own parent, so the stopped flag is
 * checked after each one.
 */
#include "engine/actions/Composite.h"

#include <algorithm>

namespace engine {

// ---- Sequence ----

Ref<Sequence> Sequence::create(std::vector<Ref<Action>> actions)
{
    std::erase(actions, nullptr);
    return Ref<Sequence>(new Sequence(std::move(actions)));
}

void Sequence::onStart()
{
    index_ = 0;
    if (!actions_.empty()) actions_[0]->start(target());
}

float Sequence::advance(float dt)
{
    if (isDone() || isStopped()) return 0;
    Ref<Action> self(this); // a step may remove the target and with it this sequence
    float left = dt;
    while (index_ < actions_.size()) {
        // With a fresh 0.2 s delay and dt = 0.5, about 0.3 s is left for the next step.
        left = actions_[index_]->advance(left);
        if (isStopped()) return 0;
        if (!actions_[index_]->isDone()) return 0;
        // Started only now, so a step that reads its start values from the target sees what the
        // previous step left. An empty sequence skips the loop and returns the whole dt.
        if (++index_ < actions_.size()) actions_[index_]->start(target());
    }
    finish();
    return left;
}

float Sequence::duration() const
{
    float d = 0;
    for (auto& a : actions_)
        d += a->duration();
    return d;
}

void Sequence::stop()
{
    Action::stop();
    // The index equals the size once the last step has ended, so there may be no current step to
    // stop.
    if (index_ < actions_.size()) actions_[index_]->stop();
}

// ---- Spawn ----

Ref<Spawn> Spawn::create(std::vector<Ref<Action>> actions)
{
    std::erase(actions, nullptr);
    return Ref<Spawn>(new Spawn(std::move(actions)));
}

void Spawn::onStart()
{
    elapsed_ = 0;
    for (auto& a : actions_)
        a->start(target());
}

float Spawn::advance(float dt)
{
    if (isDone() || isStopped()) return 0;
    Ref<Action> self(this);
    elapsed_ += dt;
    bool all = true;
    for (auto& a : actions_) {
        if (!a->isDone()) a->advance(dt);
        if (isStopped()) return 0;
        all = all && a->isDone();
    }
    if (!all) return 0;
    finish();
    // Children of 0.2 s and 0.5 s with 0.6 s elapsed leave 0.1 s. The clamp covers a child that
    // ended slightly early within kTimeEpsilon.
    return static_cast<float>(std::max(0.0, elapsed_ - duration()));
}

float Spawn::duration() const
{
    float d = 0;
    for (auto& a : actions_)
        d = std::max(d, a->duration());
    return d;
}

void Spawn::stop()
{
    Action::stop();
    for (auto& a : actions_)
        a->stop();
}

// ---- Repeat ----

Ref<Repeat> Repeat::create(Ref<Action> action, int times)
{
    if (!action) return nullptr;
    return Ref<Repeat>(new Repeat(std::move(action), times));
}

void Repeat::onStart()
{
    // Counts finished rounds; it is separate from the private flag of the same name in Action,
    // which finish() sets.
    done_ = 0;
    inner_->start(target());
}

float Repeat::advance(float dt)
{
    if (isDone() || isStopped()) return 0;
    Ref<Action> self(this);
    float left = dt;
    // An instant round uses up no time, so without this check an endless repeat would never leave
    // the loop. With a 0.2 s action and dt = 0.5, two rounds end and the third gets about 0.1 s.
    const bool instantRounds = inner_->duration() <= 0;
    for (;;) {
        left = inner_->advance(left);
        if (isStopped()) return 0;
        if (!inner_->isDone()) return 0;
        ++done_;
        if (times_ > 0 && done_ >= times_) {
            finish();
            return left;
        }
        inner_->start(target());
        if (instantRounds || left <= 0) return 0;
    }
}

float Repeat::duration() const
{
    return times_ == 0 ? kEndless : inner_->duration() * static_cast<float>(times_);
}

void Repeat::stop()
{
    Action::stop();
    inner_->stop();
}

} // namespace engine
