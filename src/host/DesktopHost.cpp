#include "host/DesktopHost.h"

#include "host/ChildProcess.h"
#include "host/HostCallbacks.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "Host";
// Used both for the album folder and as the start of each picture's file name, so a change affects
// both.
constexpr const char* kAlbumName = "GlimmerParlour";
constexpr int kMaxNameTries = 10000;

std::string envText(const char* name)
{
    // An unset variable and an empty one look the same to callers.
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// HOME wins; the password database is the fallback. An empty result means neither gave a
// directory.
std::string homeDir()
{
    std::string home = envText("HOME");
    if (!home.empty()) return home;
    struct passwd pw;
    struct passwd* found = nullptr;
    // getpwuid_r stores the strings that pw points to in this buffer, so the directory is copied
    // into the returned string before the buffer goes away.
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// The pictures entry of the user's directory list: XDG_PICTURES_DIR="$HOME/Pictures" or an
// absolute path. Anything else there is not ours to interpret.
std::string picturesFromUserDirs(const std::string& home)
{
    std::string config = envText("XDG_CONFIG_HOME");
    // A relative configuration path is ignored, since it would depend on the working directory.
    if (config.empty() || config[0] != '/') config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=";
    for (std::string line; std::getline(in, line);) {
        // On a blank line find_first_not_of gives npos, which erases the whole line; it then fails
        // the key test. A commented-out entry fails it too, because the key must come first.
        line.erase(0, line.find_first_not_of(" \t"));
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = line.substr(key.size());
        // Trailing blanks go first, including a carriage return, or the closing quote would not be
        // the last character.
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // The 5 skips "$HOME": with the home /home/a, "$HOME/Bilder" becomes /home/a/Bilder.
        // Requiring the slash keeps a variable such as $HOMEPAGE from matching.
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) return home + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return {};
}

// Tries the environment variable, then the user's directory list, then "Pictures" under the home
// directory. Only an absolute environment value counts.
std::string picturesDir()
{
    std::string dir = envText("XDG_PICTURES_DIR");
    if (!dir.empty() && dir[0] == '/') return dir;
    std::string home = homeDir();
    if (home.empty()) return {};
    dir = picturesFromUserDirs(home);
    return dir.empty() ? home + "/Pictures" : dir;
}

bool hasControlOrSpace(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Without the cast, bytes of non-ASCII text could be negative where char is signed and
        // would pass as control characters.
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

// Runs a queued check every frame until `seconds` of game time have passed, then `work`.
void afterGameTime(float seconds, std::weak_ptr<bool> alive, std::function<void()> work)
{
    // The deadline is fixed once, so posting the check again does not push it back.
    double due = engine::Director::get().time() + seconds;
    struct Waiter {
        double due;
        std::weak_ptr<bool> alive;
        std::function<void()> work;
        void operator()() const
        {
            // Tested before the deadline on each run, so a waiter whose host is gone drops out
            // without posting itself again.
            if (alive.expired()) return;
            // The small tolerance absorbs rounding in the summed frame times; a clock at 0.4999999
            // counts as having reached 0.5.
            if (engine::Director::get().time() + 1e-6 < due) {
                engine::Director::get().queue().post(*this);
                return;
            }
            work();
        }
    };
    engine::Director::get().queue().post(Waiter{due, std::move(alive), std::move(work)});
}

} // namespace

// Only the pointer's lifetime matters, not the bool it holds: destroying the host releases it and
// expires the waiters' weak copies.
DesktopHost::DesktopHost() : launcher_(spawnChildProcess), alive_(std::make_shared<bool>(true)) {}

DesktopHost::~DesktopHost() = default;

bool DesktopHost::hasMethod(const std::string& name, const std::string& signature) const
{
    const char* known = knownSignature(name);
    return known && signature == known;
}

bool DesktopHost::isOpenableLink(const std::string& link)
{
    size_t colon = link.find("://");
    if (colon == std::string::npos || colon + 3 >= link.size()) return false;
    if (hasControlOrSpace(link)) return false;
    std::string scheme = link.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return scheme == "http" || scheme == "https" || scheme == "market";
}

std::optional<std::string> DesktopHost::albumDir() const
{
    std::string dir;
    if (picturesOverride_) {
        // An override is the album folder itself; the album name is not added to it.
        dir = *picturesOverride_;
    } else {
        std::string pictures = picturesDir();
        if (!pictures.empty()) dir = pictures + "/" + kAlbumName;
    }
    if (dir.empty()) {
        engine::log::warn(kTag, "no pictures folder: neither HOME nor a pictures directory is known");
        return std::nullopt;
    }
    std::error_code ec;
    // A relative override becomes absolute here, which mailPicture relies on when it passes the
    // path as an argument.
    fs::path path = fs::absolute(dir, ec);
    // An existing folder is not an error. create_directories returns false for it, so the error
    // code is tested and not the result.
    if (!ec) fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path)) {
        engine::log::warn(kTag, "cannot make the pictures folder %s: %s", dir.c_str(),
                          ec ? ec.message().c_str() : "not a directory");
        return std::nullopt;
    }
    return path.lexically_normal().string();
}

std::string DesktopHost::pictureStem(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string(kAlbumName) + "-" + stamp;
}

std::optional<std::string> DesktopHost::newPicturePath()
{
    auto dir = albumDir();
    if (!dir) return std::nullopt;
    const std::string stem = pictureStem(clock_ ? clock_() : std::time(nullptr));
    // Two photos within one second, or a name left by an earlier run, get a counter after the time.
    for (int n = 1; n <= kMaxNameTries; ++n) {
        // The counter starts at 2: the names tried are stem.png, stem-2.png, stem-3.png and so on.
        std::string name = stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".png";
        fs::path candidate = fs::path(*dir) / name;
        std::error_code ec;
        // symlink_status: a dangling link is taken too, writing through it would land elsewhere.
        if (fs::symlink_status(candidate, ec).type() != fs::file_type::not_found) continue;
        // Catches a name promised earlier whose file is not on disk yet, which the check above
        // cannot see. insert reports false for a name already in the set.
        if (!handedOut_.insert(candidate.string()).second) continue;
        lastPicture_ = candidate.string();
        engine::log::debug(kTag, "picture path %s", lastPicture_.c_str());
        return lastPicture_;
    }
    engine::log::warn(kTag, "no free picture name left in %s", dir->c_str());
    return std::nullopt;
}

// Copies nothing: the path already lies in the album, so keeping the picture means checking that
// the file is there and logging the outcome.
void DesktopHost::keepPicture()
{
    std::error_code ec;
    if (lastPicture_.empty()) {
        engine::log::info(kTag, "no picture to keep: none was asked for");
    } else if (fs::is_regular_file(lastPicture_, ec)) {
        engine::log::info(kTag, "picture saved to the album: %s", lastPicture_.c_str());
    } else {
        engine::log::warn(kTag, "picture %s was not written; nothing saved", lastPicture_.c_str());
    }
}

void DesktopHost::mailPicture()
{
    std::error_code ec;
    if (lastPicture_.empty() || !fs::is_regular_file(lastPicture_, ec)) {
        engine::log::warn(kTag, "no picture to mail (%s)",
                          lastPicture_.empty() ? "none asked for" : lastPicture_.c_str());
        return;
    }
    // The path is absolute, so the mailer cannot read it as an option.
    std::string error;
    if (!launcher_({"xdg-email", "--attach", lastPicture_}, error)) {
        engine::log::warn(kTag, "no mail client available (xdg-email: %s); the picture stays at %s",
                          error.c_str(), lastPicture_.c_str());
        return;
    }
    engine::log::info(kTag, "mail client opened with %s attached", lastPicture_.c_str());
}

// The method name serves only the log. Success means that the opener was started, not that the
// page was shown.
void DesktopHost::openLink(const std::string& method, const std::string& link)
{
    if (!isOpenableLink(link)) {
        engine::log::warn(kTag, "%s: refused to open '%s' (only http, https and market links)",
                          method.c_str(), link.c_str());
        return;
    }
    std::string error;
    if (!launcher_({"xdg-open", link}, error)) {
        engine::log::warn(kTag, "%s: no link opener available (xdg-open: %s)", method.c_str(), error.c_str());
        return;
    }
    engine::log::info(kTag, "%s: opening %s", method.c_str(), link.c_str());
}

void DesktopHost::showBanner()
{
    // A state is said once: the game asks again at every scene change.
    if (!bannerShowing_) engine::log::info(kTag, "banner requested");
    bannerShowing_ = true;
    afterGameTime(kBannerLoadSeconds, alive_, [] { ADBannerManager::onBannerSuccess(); });
}

void DesktopHost::closeBanner()
{
    if (!bannerShowing_) {
        engine::log::info(kTag, "no banner showing; nothing to close");
        return;
    }
    // Cleared before the game is told, so a banner requested from within the callback stays marked
    // as showing.
    bannerShowing_ = false;
    engine::log::info(kTag, "banner closed by the player");
    ADBannerManager::onBannerClose();
}

void DesktopHost::exitGame()
{
    if (!exitHandler_) {
        engine::log::info(kTag, "exit requested; no exit handler installed");
        return;
    }
    engine::log::info(kTag, "exit requested");
    exitHandler_();
}

void DesktopHost::invokeVoid(const std::string& name, const std::string& signature, const std::string* arg)
{
    if (name == "showBanner") {
        showBanner();
    } else if (name == "hideBanner") {
        if (bannerShowing_) engine::log::info(kTag, "banner hidden");
        bannerShowing_ = false;
    } else if (name == "showSplash") {
        ++splashes_;
        engine::log::info(kTag, "splash advert %d", splashes_);
    } else if (name == "showInterstitial") {
        ++interstitials_;
        engine::log::info(kTag, "full-screen advert %d", interstitials_);
    } else if (name == "onAllInit" || name == "onCommon") {
        engine::log::info(kTag, "%s", name.c_str());
    } else if (name == "onExit") {
        exitGame();
    } else if (name == "onApp" || name == "onDownApp") {
        openLink(name, arg ? *arg : std::string());
    } else if (name == "savePrintScreen") {
        keepPicture();
    } else if (name == "sendEmailPrintScreen") {
        mailPicture();
    }
}

std::optional<std::string> DesktopHost::invokeString(const std::string& name, const std::string& signature)
{
    if (name == "getBannerHeight") return std::string(kBannerHeight);
    if (name == "getSDPictures") return newPicturePath();
    // An unknown name gives the same empty result as a picture path that could not be made.
    return std::nullopt;
}

void DesktopHost::reportInstalledPackages()
{
    std::string packages = kOwnPackage;
    if (!installed_.empty()) packages += "," + installed_;
    engine::log::info(kTag, "installed packages: %s", packages.c_str());
    APPListManager::setAppList(packages);
}
