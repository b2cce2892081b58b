#pragma once

#include "app/TeskBaseView.h"

// The animated more-games button that opens the app wall. The home screen's button also carries
// the three-game cluster and slides in from the left a second after it is made; the button bar's
// smaller one (MoreGamesBtnView) has neither. Every button shares one frame counter for the
// picture animation on its face.
class MoreGamesView : public TeskBaseView {
public:
    static constexpr float kFrameInterval = 0.75f;
    static constexpr int kFrames = 7;

    static engine::Ref<MoreGamesView> create() { return createView<MoreGamesView>(); }
    const char* typeName() const override { return "MoreGamesView"; }

    void onRun() override;
    void addAction();
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

    // The shared frame counter: 1 to 7.
    static int& frameCounter();
    // Advances the shared counter (7 wraps to 1) and returns the new value.
    static int nextFrame();

protected:
    virtual bool isBarButton() const { return false; }
};

class MoreGamesBtnView : public MoreGamesView {
public:
    static engine::Ref<MoreGamesBtnView> create() { return createView<MoreGamesBtnView>(); }
    const char* typeName() const override { return "MoreGamesBtnView"; }
    void onRun() override;

protected:
    bool isBarButton() const override { return true; }
};
