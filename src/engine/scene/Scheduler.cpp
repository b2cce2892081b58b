/*
 * Runs the timers that nodes carry. The timers live in each node, while targets_ lists the nodes
 * that have some. Callbacks may schedule or cancel during update, so cancelling only marks a
 * timer, and compact erases it once no walk over that node is under way.
 */
#include "engine/scene/Scheduler.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

namespace {
// Slack in seconds for rounding in summed frame times, so a timer a hair short of its due time
// does not wait another frame.
constexpr double kTimeEpsilon = 1e-5;
}

void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> callback,
                         float interval, int32_t times, float delay)
{
    if (!target || !callback) return;
    for (auto& t : target->timers_) {
        if (t->key == key) t->cancelled = true;
    }
    auto timer = std::make_shared<Timer>();
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    timer->timesLeft = std::max(0, times);
    timer->nextFire = delay > 0 ? delay : timer->interval;
    timer->startFrame = Director::get().frame();
    target->timers_.push_back(std::move(timer));
    targets_.add(target);
    compact(target);
}

void Scheduler::unschedule(Node* target, const std::string& key)
{
    for (auto& t : target->timers_) {
        if (t->key == key) t->cancelled = true;
    }
    compact(target);
}

void Scheduler::unscheduleAll(Node* target)
{
    for (auto& t : target->timers_)
        t->cancelled = true;
    compact(target);
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const
{
    return std::any_of(target->timers_.begin(), target->timers_.end(),
                       [&](auto& t) { return !t->cancelled && t->key == key; });
}

void Scheduler::compact(Node* target)
{
    if (target->timerWalks_ > 0) return;
    auto& list = target->timers_;
    // Dead timers are destroyed on return, after the list is in order, because freeing a callback
    // may release objects that call back into the scheduler.
    std::vector<std::shared_ptr<Timer>> dead;
    auto keep = std::stable_partition(list.begin(), list.end(), [](auto& t) { return !t->cancelled; });
    std::move(keep, list.end(), std::back_inserter(dead));
    list.erase(keep, list.end());
    if (list.empty()) targets_.remove(target);
}

void Scheduler::tick(Timer& timer, float dt)
{
    timer.clock += dt;
    if (timer.clock + kTimeEpsilon < timer.nextFire) return;
    float sinceLast = static_cast<float>(timer.clock - timer.lastFire);
    timer.lastFire = timer.clock;
    timer.nextFire += timer.interval;
    // Due times normally advance by whole intervals, so small delays do not add up. After a stall,
    // with interval 1, due time 1 and clock 3.5, the next due time would be 2, already past, so it
    // becomes 4.5.
    if (timer.nextFire + kTimeEpsilon <= timer.clock) timer.nextFire = timer.clock + timer.interval;
    // The last call cancels the timer beforehand, so its callback may schedule the same key anew.
    if (timer.timesLeft > 0 && --timer.timesLeft == 0) timer.cancelled = true;
    // Hold the callback: it may replace or cancel its own timer.
    auto callback = timer.callback;
    callback(sinceLast);
}

void Scheduler::update(float dt, uint64_t frame)
{
    targets_.walk([&](Node* node) {
        if (!node->isTicking()) return;
        ++node->timerWalks_;
        // Indexed, with the size read each time, because a callback may append timers and move the
        // storage.
        for (size_t k = 0; k < node->timers_.size(); ++k) {
            std::shared_ptr<Timer> timer = node->timers_[k];
            if (timer->cancelled || timer->startFrame == frame) continue;
            tick(*timer, dt);
            // A callback that pauses the node or takes it off the scene also holds back its
            // remaining timers.
            if (!node->isTicking()) break;
        }
        --node->timerWalks_;
        compact(node);
    });
}

void Scheduler::forget(Node* target) { targets_.remove(target); }

void Scheduler::clear() { targets_.clear(); }

} // namespace engine
