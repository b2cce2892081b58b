#pragma once

#include "engine/render/RenderTarget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The photo of the screen: one window-sized off-screen picture, captured anew each time the photo
// view opens and kept while it is open, written once per capture to the path the host gives and then handed
// to the host's album or mail action.
//
// A photo that could not be written is never handed on: when the host gives no path or the write
// fails, the host's action is not called, the failure is logged with the path and the reason, the
// open photo view shows a short message, and the next request tries again.
class TeskPrintScreenManager {
public:
    static constexpr int32_t kActionSave = 1;
    static constexpr int32_t kActionEmail = 3;
    static constexpr float kHostDelay = 0.2f;

    static TeskPrintScreenManager* getInstance();
    // For tests: the next getInstance() starts without a capture.
    static void destroyInstance();

    // Draws the background, main and effect layers (not the button bar, the popups or the banner)
    // into the picture and returns it.
    engine::RenderTarget* printScreen();
    void savePrintScreen();
    void sendEmailPrintScreen();
    void beginSavePrintScreen();
    // Calls the host's action for `action` (1 album, 3 mail; anything else calls nothing).
    static void savePrintScreening(int32_t action);

    bool getIsFileSaved() const { return isFileSaved; }
    int32_t getPrintAction() const { return printAction; }
    engine::RenderTarget* getScreenTexture() const { return screenTexture.get(); }
    // Lets the capture go (it is as large as the window) once no photo view shows it; a write
    // already asked for keeps the picture until it is written. The next capture makes a new one.
    void releaseScreenTexture() { screenTexture = nullptr; }

    // Told, with a line for the player, whenever a photo could not be written. The photo view
    // listens while it is open.
    using FailureListener = std::function<void(const std::string& message)>;
    void setFailureListener(FailureListener listener) { failureListener_ = std::move(listener); }

    // One file write of one capture; the requests made meanwhile wait for its result.
    struct Write;

private:
    void onFailed(const std::string& path, const std::string& reason);
    static void onWritten(const std::shared_ptr<Write>& write, bool ok);
    static void onHostDue(const std::shared_ptr<Write>& write, int32_t action);

    engine::Ref<engine::RenderTarget> screenTexture;
    bool isFileSaved = false;
    int32_t printAction = 0;
    std::shared_ptr<Write> write_; // the current capture's write, once asked for
    FailureListener failureListener_;
};
