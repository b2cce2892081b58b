#pragma once

#include "app/SUIView.h"
#include "promo/APP_TYPE.h"

#include <vector>

// The back key's exit dialog: up to three games drawn at random from the exit list, a quit
// button, a close button and a button that opens the app wall. It takes every touch while it is
// open (fixed priority -10).
class TuiChuView : public SUIView {
public:
    static constexpr int32_t kTouchPriority = -10;
    static constexpr int32_t kWaitActionTag = 1201;

    static engine::Ref<TuiChuView> create() { return createView<TuiChuView>(); }
    const char* typeName() const override { return "TuiChuView"; }

    void onRun() override;
    void getHttp();
    int getSuiJiShu();
    void addIcon();
    // Fills `slot` with the picked record; `record` is not read (see showIcon).
    void addIcon(engine::Node* slot, const APP_TYPE& record);
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onEnter() override;
    void onExit() override;

protected:
    std::optional<int32_t> fixedTouchPriority() const override { return kTouchPriority; }

private:
    void startFilling();
    // Shows the picked record (currentIndex) in `slot` once its picture is in, trying every 0.1 s.
    void showIcon(engine::Node* slot);

    bool canTouch = true;
    std::vector<int> freeIndexes;
    int currentIndex = -1;
    int filledCount = 0;
};
