/*
 * Captures the screen into one reusable off-screen picture, writes it to a path given by the host,
 * and then asks the host to store or mail it. The host may be asked only when a short delay has
 * passed and the file is written, in whichever order these come. A shared Write record carries
 * that state between the delayed action and the write's callback, so a request stays tied to its
 * own capture when a newer one is taken. Failures go to the log and to the listener.
 */
#include "scenes/show/TeskPrintScreenManager.h"

#include "app/TeskBgLayer.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskMainLayer.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "host/HostBridge.h"

#include <filesystem>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "PrintScreen";
// One text for every failure; the exact reason goes to the log.
constexpr const char* kPlayerMessage = "照片没有保存 The photo could not be saved";

// Why a write to `path` failed, as far as can be told after the fact.
std::string writeFailureReason(const std::string& path)
{
    if (!Renderer::current()) return "there is no renderer to read the picture from";
    if (!path.ends_with(".png") && !path.ends_with(".jpg") && !path.ends_with(".jpeg"))
        return "the file name names no picture format";
    fs::path dir = fs::path(path).parent_path();
    // A bare name such as "photo.png" has no parent path, which means the current folder.
    if (dir.empty()) dir = ".";
    std::error_code ec;
    // The error_code overload reports a bad path through its result, where the other one would
    // throw.
    fs::file_status status = fs::status(dir, ec);
    if (!fs::exists(status)) return "its folder does not exist";
    if (!fs::is_directory(status)) return "its folder is not a folder";
    if (::access(dir.c_str(), W_OK) != 0) return "its folder is not writable";
    return "the picture could not be encoded or written";
}

} // namespace

// Progress of one file write, shared by the manager, the write's callback and the delayed host
// actions, so it lives until the last of them lets go. `waiting` fills only while the state is
// Pending and is emptied when the write ends.
struct TeskPrintScreenManager::Write {
    enum State { Pending, Written, Failed };
    State state = Pending;
    std::string path;
    std::vector<int32_t> waiting; // host actions due before the write finished
};

TeskPrintScreenManager* TeskPrintScreenManager::getInstance()
{
    return Singleton<TeskPrintScreenManager>::get();
}

void TeskPrintScreenManager::destroyInstance() { Singleton<TeskPrintScreenManager>::drop(); }

// The manager keeps the picture, and callers get a bare pointer to it. Null means the picture
// could not be created.
RenderTarget* TeskPrintScreenManager::printScreen()
{
    // A new capture makes the last file stale, so the next request must write again. A write still
    // running keeps its own record and serves the requests already made for it.
    isFileSaved = false;
    write_ = nullptr;
    if (!screenTexture) {
        Size win = Director::get().windowSize();
        screenTexture = RenderTarget::create(static_cast<int>(win.width), static_cast<int>(win.height));
        if (!screenTexture) return nullptr;
    }
    // Cleared first: a capture holds only what is on screen now, transparent where nothing is.
    screenTexture->beginWithClear({0, 0, 0, 0});
    // Drawn bottom to top, as later layers cover earlier ones. Nodes attached straight to the
    // running scene, such as the you-may-like popup, are in none of these layers and stay out of
    // the photo.
    screenTexture->draw(TeskBgLayer::getInstance());
    screenTexture->draw(TeskMainLayer::getInstance());
    screenTexture->draw(TeskEffectLayer::getInstance());
    screenTexture->end();
    return screenTexture.get();
}

void TeskPrintScreenManager::savePrintScreen()
{
    printAction = kActionSave;
    beginSavePrintScreen();
}

void TeskPrintScreenManager::sendEmailPrintScreen()
{
    printAction = kActionEmail;
    beginSavePrintScreen();
}

void TeskPrintScreenManager::beginSavePrintScreen()
{
    // The flag says that a write was started for this capture, not that it has finished. Tapping
    // "photo" and then "email" thus writes one file and makes two host requests. The early returns
    // below leave it false, so the next tap tries again.
    if (!isFileSaved) {
        std::optional<std::string> path =
            HostBridge::get().callString("getSDPictures", HostBridge::kStringResult);
        if (!path) return onFailed("", "the host gives no picture path (getSDPictures)");
        if (path->empty()) return onFailed("", "the host gave an empty picture path");
        if (!screenTexture) return onFailed(*path, "nothing has been captured");
        auto write = std::make_shared<Write>();
        write->path = *path;
        write_ = write;
        screenTexture->saveToFile(*path, [write](bool ok, std::string) { onWritten(write, ok); });
        isFileSaved = true;
    }
    Scene* scene = Director::get().runningScene();
    if (!scene) return;
    // The action is taken now: a second tap within the delay must not change what the first asked.
    std::shared_ptr<Write> write = write_;
    const int32_t action = printAction;
    // Runs on the scene, not on the photo view, so closing the view during the delay does not
    // cancel the request. The lambda needs no manager either: it holds the record and the action.
    scene->runAction(Sequence::create({
        Delay::create(kHostDelay),
        Call::create([write, action] { onHostDue(write, action); }),
    }));
}

// The host gets no path here, since it named the file itself through getSDPictures. Other action
// values do nothing.
void TeskPrintScreenManager::savePrintScreening(int32_t action)
{
    if (action == kActionSave) {
        HostBridge::get().callVoid("savePrintScreen", HostBridge::kVoid);
    } else if (action == kActionEmail) {
        HostBridge::get().callVoid("sendEmailPrintScreen", HostBridge::kVoid);
    }
}

// Runs when the delay is over. A finished write lets the host be asked at once; an unfinished one
// takes the action into its list, and onWritten asks later.
void TeskPrintScreenManager::onHostDue(const std::shared_ptr<Write>& write, int32_t action)
{
    if (!write) return;
    switch (write->state) {
    case Write::Written:
        savePrintScreening(action);
        break;
    case Write::Pending:
        write->waiting.push_back(action);
        break;
    case Write::Failed:
        break; // logged and shown when the write failed
    }
}

void TeskPrintScreenManager::onWritten(const std::shared_ptr<Write>& write, bool ok)
{
    write->state = ok ? Write::Written : Write::Failed;
    std::vector<int32_t> waiting;
    // The list is taken out first, so the record holds no waiting actions when the host is called.
    // On failure they are dropped, and the player gets one message however many were waiting.
    waiting.swap(write->waiting);
    if (ok) {
        log::info(kTag, "photo written to %s", write->path.c_str());
        for (int32_t action : waiting)
            savePrintScreening(action);
        return;
    }
    // The manager may have been destroyed while the write ran. Success needs only the record, but
    // failure has to reach the manager's state and listener.
    TeskPrintScreenManager* manager = Singleton<TeskPrintScreenManager>::peek();
    if (!manager) return;
    // Only a failure of the current capture's write makes the next request write again.
    if (manager->write_ == write) {
        manager->isFileSaved = false;
        manager->write_ = nullptr;
    }
    manager->onFailed(write->path, writeFailureReason(write->path));
}

// An empty path means the failure came before the host had named a file. With no listener set, as
// when no photo view is open, the log is the only trace.
void TeskPrintScreenManager::onFailed(const std::string& path, const std::string& reason)
{
    if (path.empty()) {
        log::warn(kTag, "the photo was not saved: %s", reason.c_str());
    } else {
        log::warn(kTag, "the photo was not saved to %s: %s", path.c_str(), reason.c_str());
    }
    if (failureListener_) failureListener_(kPlayerMessage);
}
