#pragma once

#include "app/TeskBaseView.h"
#include "engine/layout/LayoutReader.h"
#include "promo/APP_TYPE.h"

#include <vector>

// The small animated cluster of three games on the home screen's more-games button: one from
// the new list, two from the hot list. Hidden until the button plays it; each icon then wiggles
// in turn. A touch outside its icons and buttons goes on to the views below.
class AddMoreView : public TeskBaseView {
public:
    static constexpr int32_t kWaitActionTag = 1203;
    static constexpr float kHitDiameter = 150;

    static engine::Ref<AddMoreView> create() { return createView<AddMoreView>(); }
    const char* typeName() const override { return "AddMoreView"; }

    void onRun() override;
    void getHttp();
    int getSuiJiShu();
    void addIcon();
    void addIcon(engine::Node* slot, const APP_TYPE& record);
    void play_anim();
    bool getIsClickNodeCircle(engine::Node* node, engine::Vec2 point, float diameter) const;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

private:
    struct Pick {
        bool hot;
        int index;
    };
    void showIcon(engine::Node* slot, Pick pick);
    void startWiggle();
    void startFilling();
    engine::Node* slots() const { return findUI("root"); }

    bool canTouch = true;
    std::vector<int> freeIndexes;
    int currentIndex = -1;
    int filledCount = 0;
    engine::LayoutReader::Layout layout_;
};
