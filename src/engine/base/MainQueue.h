#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace engine {

// Work handed to the main thread from other threads (HTTP completions, host callbacks).
// Posted work runs only when the frame step drains the queue, in the order it was posted.
class MainQueue {
public:
    void post(std::function<void()> work);
    // Runs what was posted before this call; work posted while draining waits for the next drain.
    void drain();
    size_t pending() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> work_;
};

} // namespace engine
