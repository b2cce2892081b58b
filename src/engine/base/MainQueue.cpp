/*
 * Hands closures across threads under one mutex: callers append, and the drain swaps the whole
 * batch out so that no closure runs with the lock held.
 */
#include "engine/base/MainQueue.h"

namespace engine {

void MainQueue::post(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(mutex_);
    work_.push_back(std::move(work));
}

void MainQueue::drain()
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (work_.empty()) return; // the usual frame: an empty deque still costs two allocations
    std::deque<std::function<void()>> batch;
    batch.swap(work_);
    // A closure may itself call post(), which would deadlock if the mutex were still held.
    lock.unlock();
    for (auto& w : batch)
        w();
}

size_t MainQueue::pending() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return work_.size();
}

void MainQueue::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    work_.clear();
}

} // namespace engine
