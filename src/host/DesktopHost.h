#pragma once

#include "host/HostBridge.h"

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The host on a desktop: pictures go to an album folder under the user's pictures directory,
// mail and store links are handed to the desktop's own helpers (xdg-email, xdg-open), and the
// advert calls are simulated: a requested banner reports itself loaded 0.5 s of game time later.
class DesktopHost : public HostBridge {
public:
    DesktopHost();
    ~DesktopHost() override;

    bool hasMethod(const std::string& name, const std::string& signature) const override;

    // The folder the pictures go to, instead of "GlimmerParlour" under the pictures directory.
    void setPicturesDir(std::string dir) { picturesOverride_ = std::move(dir); }
    // The album folder, created if missing; nullopt (with a log line) when it cannot be made.
    std::optional<std::string> albumDir() const;
    // Pictures are named after the local date and time they were asked for; tests fix the clock.
    using Clock = std::function<std::time_t()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // "GlimmerParlour-YYYYMMDD-HHMMSS" for that moment, local time.
    static std::string pictureStem(std::time_t when);
    // The path the last "getSDPictures" handed out; empty before the first.
    const std::string& lastPicture() const { return lastPicture_; }

    // Asked by "onExit" to end the game cleanly. Without one the request is only logged.
    void setExitHandler(std::function<void()> handler) { exitHandler_ = std::move(handler); }
    // The installed packages ("a,b") the host reports to the game once it has launched, after the
    // game's own package: it is running, so it is installed, as a phone's list would say.
    void setInstalledPackages(std::string packages) { installed_ = std::move(packages); }
    void reportInstalledPackages();

    // The player closes the banner (the window maps a key to it): the game hears onBannerClose.
    void closeBanner();
    bool isBannerShowing() const { return bannerShowing_; }
    int splashCount() const { return splashes_; }
    int interstitialCount() const { return interstitials_; }

    // Runs a helper program; the default starts it for real (see spawnChildProcess). Tests put a
    // recorder here to see the exact argument vector.
    using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

    // Only http, https and market links with something after "://" reach the desktop's opener.
    static bool isOpenableLink(const std::string& link);

    static constexpr float kBannerLoadSeconds = 0.5f;
    static constexpr const char* kBannerHeight = "50";
    // The package the game is installed as.
    static constexpr const char* kOwnPackage = "com.oxbirch.glimmerparlour.tavrin";

protected:
    void invokeVoid(const std::string& name, const std::string& signature, const std::string* arg) override;
    std::optional<std::string> invokeString(const std::string& name, const std::string& signature) override;

private:
    std::optional<std::string> newPicturePath();
    void keepPicture();
    void mailPicture();
    void openLink(const std::string& method, const std::string& link);
    void showBanner();
    void exitGame();

    std::optional<std::string> picturesOverride_;
    std::string lastPicture_;
    Clock clock_;
    std::set<std::string> handedOut_; // names given but perhaps not written yet
    std::function<void()> exitHandler_;
    std::string installed_;
    Launcher launcher_;
    bool bannerShowing_ = false;
    int splashes_ = 0;
    int interstitials_ = 0;
    // Pending banner reports hold it weakly, so a replaced host reports nothing.
    std::shared_ptr<bool> alive_;
};
