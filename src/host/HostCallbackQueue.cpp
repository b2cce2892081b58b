/*
 * Holds host callbacks under one mutex between the threads that push them and the drain that takes
 * them. The per-kind slots and the queue draw their numbers from one counter, so take can merge
 * both back into sending order. A push sets arranged_ if no drain is pending, and take or
 * drainLost resets it.
 */
#include "host/HostCallbackQueue.h"

#include <algorithm>

namespace {

size_t indexOf(HostCallbackQueue::Kind kind) { return static_cast<size_t>(kind); }

} // namespace

bool HostCallbackQueue::keepsOnlyTheLatest(Kind kind)
{
    return kind == Kind::BannerSuccess || kind == Kind::BannerClose || kind == Kind::AppList;
}

uint64_t HostCallbackQueue::push(Kind kind, std::string text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (keepsOnlyTheLatest(kind)) {
        Latest& slot = latest_[indexOf(kind)];
        slot.order = nextOrder_++;
        slot.text = std::move(text);
    } else if (waiting_.size() < kMaxWaiting) {
        waiting_.emplace_back(nextOrder_++, kind);
    } else {
        ++dropped_;
        // A full queue means a drain is already arranged: whatever zeroes arranged_ also empties
        // waiting_.
        return 0; // nothing new to deliver
    }
    if (arranged_ != 0) return 0;
    arranged_ = ++nextDrain_;
    return arranged_;
}

HostCallbackQueue::Batch HostCallbackQueue::take()
{
    std::lock_guard<std::mutex> lock(mutex_);
    arranged_ = 0;
    Batch batch;
    batch.dropped = dropped_;
    // Successive batches with 3, 5, 0 and 2 drops give true, false, false, true.
    batch.dropsBegan = dropped_ > 0 && !dropping_;
    dropping_ = dropped_ > 0;
    dropped_ = 0;
    std::vector<std::pair<uint64_t, Entry>> ordered;
    ordered.reserve(waiting_.size() + kKinds);
    for (auto& [order, kind] : waiting_)
        ordered.push_back({order, Entry{kind, {}}});
    waiting_.clear();
    for (size_t k = 0; k < kKinds; ++k) {
        Latest& slot = latest_[k];
        if (!slot.order) continue;
        ordered.push_back({*slot.order, Entry{static_cast<Kind>(k), std::move(slot.text)}});
        slot = Latest{};
    }
    std::sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) { return a.first < b.first; });
    batch.entries.reserve(ordered.size());
    for (auto& [order, entry] : ordered)
        batch.entries.push_back(std::move(entry));
    return batch;
}

void HostCallbackQueue::drainLost(uint64_t drain)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A drain that ran has already zeroed arranged_, and a newer one has another number, so
    // neither case discards anything.
    if (arranged_ != drain) return;
    arranged_ = 0;
    forgetWaiting();
}

void HostCallbackQueue::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // arranged_ stays set, as the posted drain is still to come and takes whatever is pushed
    // before it.
    forgetWaiting();
}

void HostCallbackQueue::forgetWaiting()
{
    latest_ = {};
    waiting_.clear();
    dropped_ = 0;
    dropping_ = false;
}
