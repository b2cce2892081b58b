#pragma once

#include "app/TeskBaseView.h"

#include <cstdint>
#include <string>

// The photo view of the button bar's save button: the screen as it was when the button was
// tapped, in a frame with "photo" (to the album), "email" and "close". Modal: it takes every
// touch. It hides the banner while open and shows it again on closing if it was showing.
//
// The icon lists and the effect layer listen ahead of every view ordered by the drawing, so the
// view listens at a fixed priority ahead of theirs, and behind the popups', which open above it.
class PrintScreenView : public TeskBaseView {
public:
    static constexpr const char* kMessageName = "message";
    static constexpr float kMessageSeconds = 3.0f;
    static constexpr uint8_t kMessageStripOpacity = 190;
    static constexpr int32_t kTouchPriority = -3;

    static engine::Ref<PrintScreenView> create() { return createView<PrintScreenView>(); }
    const char* typeName() const override { return "PrintScreenView"; }

    void onRun() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

    bool getBannerWasVisible() const { return bannerWasVisible; }
    // A short line over the photo for the player, gone after a few seconds.
    void onShowMessage(const std::string& text);

protected:
    bool isModal() const override { return true; }
    std::optional<int32_t> fixedTouchPriority() const override { return kTouchPriority; }

private:
    void addBackground();
    void addCapture();
    void keepButtonsUndistorted();

    bool bannerWasVisible = false;
};
