#include "host/HostCallbacks.h"

#include "host/HostCallbackQueue.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <memory>

namespace {

constexpr const char* kTag = "Host";
using Kind = HostCallbackQueue::Kind;

// Like the handlers, process-wide: the host may call before the game runs and between runs.
HostCallbackQueue& waiting()
{
    static auto* queue = new HostCallbackQueue();
    return *queue;
}

const char* nameOf(Kind kind)
{
    switch (kind) {
    case Kind::BannerSuccess:
        return "onBannerSuccess";
    case Kind::BannerClose:
        return "onBannerClose";
    case Kind::InterstitialSuccess:
        return "onInterstitialSuccess";
    case Kind::InterstitialCloseComplete:
        return "onInterstitialCloseComplete";
    case Kind::AppList:
        return "setAppList";
    }
    return "?";
}

// The slot is read when the work runs, on the main thread, so handlers can be swapped freely
// there; a copy, as the handler may replace its own slot.
template <class Slot, class... Args>
void runHandler(Kind kind, Slot HostCallbackHandlers::*slot, Args&&... args)
{
    auto handler = hostCallbackHandlers().*slot;
    if (!handler) {
        engine::log::debug(kTag, "callback %s has no handler; dropped", nameOf(kind));
        return;
    }
    handler(std::forward<Args>(args)...);
}

void run(const HostCallbackQueue::Entry& e)
{
    switch (e.kind) {
    case Kind::BannerSuccess:
        return runHandler(e.kind, &HostCallbackHandlers::onBannerSuccess);
    case Kind::BannerClose:
        return runHandler(e.kind, &HostCallbackHandlers::onBannerClose);
    case Kind::InterstitialSuccess:
        return runHandler(e.kind, &HostCallbackHandlers::onInterstitialSuccess);
    case Kind::InterstitialCloseComplete:
        return runHandler(e.kind, &HostCallbackHandlers::onInterstitialCloseComplete);
    case Kind::AppList:
        return runHandler(e.kind, &HostCallbackHandlers::setAppList, e.text);
    }
}

void deliverWaiting()
{
    HostCallbackQueue::Batch batch = waiting().take();
    if (batch.dropsBegan) {
        engine::log::warn(kTag,
                          "%zu host callbacks dropped: more than %zu were waiting for the game (no more "
                          "lines until it keeps up)",
                          batch.dropped, HostCallbackQueue::kMaxWaiting);
    }
    for (const HostCallbackQueue::Entry& e : batch.entries)
        run(e);
}

// One drain on the main thread's queue delivers everything waiting at that moment. If that queue
// is cleared before the drain runs, the ticket tells the waiting callbacks they went with it.
void arrangeDrain(uint64_t drain)
{
    struct Ticket {
        explicit Ticket(uint64_t d) : drain(d) {}
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket() { waiting().drainLost(drain); }
        uint64_t drain;
    };
    auto ticket = std::make_shared<Ticket>(drain);
    engine::Director::get().queue().post([ticket] { deliverWaiting(); });
}

void deliver(Kind kind, std::string text = {})
{
    if (uint64_t drain = waiting().push(kind, std::move(text))) arrangeDrain(drain);
}

} // namespace

HostCallbackHandlers& hostCallbackHandlers()
{
    static auto* handlers = new HostCallbackHandlers();
    return *handlers;
}

void resetHostCallbackHandlers()
{
    hostCallbackHandlers() = HostCallbackHandlers{};
    waiting().clear();
}

void ADBannerManager::onBannerSuccess() { deliver(Kind::BannerSuccess); }

void ADBannerManager::onBannerClose() { deliver(Kind::BannerClose); }

void ADInterstialManager::onInterstitialSuccess() { deliver(Kind::InterstitialSuccess); }

void ADInterstialManager::onInterstitialCloseComplete() { deliver(Kind::InterstitialCloseComplete); }

void APPListManager::setAppList(std::string text) { deliver(Kind::AppList, std::move(text)); }
