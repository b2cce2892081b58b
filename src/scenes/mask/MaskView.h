#pragma once

#include "app/TeskBaseView.h"

class MaskSmallHeadView;
class MaskBigHeadView;

// The hand-care scene: the client at her table (who blinks), the whole hand, the nail close-up
// (hidden at first) and the tool tray on top, which drives everything else.
class MaskView : public TeskBaseView {
public:
    static constexpr float kEyesOpenSeconds = 2.0f;
    static constexpr float kBlinkSeconds = 0.1f;

    static engine::Ref<MaskView> create() { return createView<MaskView>(); }
    const char* typeName() const override { return "MaskView"; }

    void onRun() override;
    // Eyes open for 2 s, closed for 0.1 s, for as long as the scene lives.
    void onEye();

    MaskSmallHeadView* getSmallHeadView() const { return smallHeadView; }
    MaskBigHeadView* getBigHeadView() const { return bigHeadView; }

private:
    // Children of this view: the tree keeps them alive as long as the view.
    MaskSmallHeadView* smallHeadView = nullptr;
    MaskBigHeadView* bigHeadView = nullptr;
};

// The whole hand: foam areas, wet areas, stains and the hand cream.
class MaskSmallHeadView : public TeskBaseView {
public:
    static engine::Ref<MaskSmallHeadView> create() { return createView<MaskSmallHeadView>(); }
    const char* typeName() const override { return "MaskSmallHeadView"; }
    void onRun() override;
};

// The close-up of the fingertips: dirt, dead skin, long nails, cracks and the nails themselves.
class MaskBigHeadView : public TeskBaseView {
public:
    static engine::Ref<MaskBigHeadView> create() { return createView<MaskBigHeadView>(); }
    const char* typeName() const override { return "MaskBigHeadView"; }
    void onRun() override;
};
