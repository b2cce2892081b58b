#pragma once

#include <string>

// The core's side of the host bridge: when the host's banner, full-screen and splash adverts may
// appear, keeping the screen clear of the banner, and the host's other actions. No state of its
// own: the banner flags live in TeskData, the full-screen token in the button bar.
class TeskSDKManager {
public:
    static int getBannerHeight();
    static void showBanner();
    static void hideBanner();
    static void changeBanner();
    static void onBannerSuccess();
    static void onBannerClose();
    static void showInterstitial();
    static void showSplash();
    static void onAllInit();
    static void onCommon();
    static void onExit();
    static void onApp(const std::string& link, bool recommend);
    static void onYinSiZhengCe();

    // Points the host's banner and app-list callbacks at the game.
    static void installHostCallbacks();

    // Reads the host's banner height text: leading spaces and a sign allowed, digits up to the
    // first non-digit, no number reads as 0; clamped to the 32-bit range. Plus 15, saturating.
    static int parseBannerHeight(const std::string& text);
};
