#pragma once

#include <functional>
#include <string>

// The host's native callbacks. The host may call these from any thread; each hands its work to
// the main thread, where the matching handler runs inside the next frame step. What waits there is
// bounded (HostCallbackQueue): a repeated banner report or app list replaces the one waiting, and
// a flood of the others is cut with a log line.
class ADBannerManager {
public:
    static void onBannerSuccess();
    static void onBannerClose();
};

class ADInterstialManager {
public:
    static void onInterstitialSuccess();
    static void onInterstitialCloseComplete();
};

class APPListManager {
public:
    // `text`: the installed packages joined by ",".
    static void setAppList(std::string text);
};

// What the game does with each callback. Set and read on the main thread only; an empty slot
// drops the callback with a debug line.
struct HostCallbackHandlers {
    std::function<void()> onBannerSuccess;
    std::function<void()> onBannerClose;
    std::function<void()> onInterstitialSuccess;
    std::function<void()> onInterstitialCloseComplete;
    std::function<void(const std::string&)> setAppList;
};

HostCallbackHandlers& hostCallbackHandlers();
// Empties every slot. For tests.
void resetHostCallbackHandlers();
