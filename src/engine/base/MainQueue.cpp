#include "engine/base/MainQueue.h"

namespace engine {

void MainQueue::post(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(mutex_);
    work_.push_back(std::move(work));
}

void MainQueue::drain()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(work_);
    }
    for (auto& w : batch) w();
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
