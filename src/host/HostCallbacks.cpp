#include "host/HostCallbacks.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace {

// The slot is read when the work runs, on the main thread, so handlers can be swapped freely there.
template <class Slot, class... Args>
void deliver(const char* name, Slot HostCallbackHandlers::*slot, Args... args)
{
    engine::Director::get().queue().post([name, slot, args...]() {
        // A copy: the handler may replace its own slot.
        auto handler = hostCallbackHandlers().*slot;
        if (!handler) {
            engine::log::debug("Host", "callback %s has no handler; dropped", name);
            return;
        }
        handler(args...);
    });
}

} // namespace

HostCallbackHandlers& hostCallbackHandlers()
{
    static auto* handlers = new HostCallbackHandlers();
    return *handlers;
}

void resetHostCallbackHandlers() { hostCallbackHandlers() = HostCallbackHandlers{}; }

void ADBannerManager::onBannerSuccess()
{
    deliver("onBannerSuccess", &HostCallbackHandlers::onBannerSuccess);
}

void ADBannerManager::onBannerClose() { deliver("onBannerClose", &HostCallbackHandlers::onBannerClose); }

void ADInterstialManager::onInterstitialSuccess()
{
    deliver("onInterstitialSuccess", &HostCallbackHandlers::onInterstitialSuccess);
}

void ADInterstialManager::onInterstitialCloseComplete()
{
    deliver("onInterstitialCloseComplete", &HostCallbackHandlers::onInterstitialCloseComplete);
}

void APPListManager::setAppList(std::string text)
{
    deliver("setAppList", &HostCallbackHandlers::setAppList, std::move(text));
}
