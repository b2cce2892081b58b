#pragma once

#include "app/TeskBaseView.h"

// The four-panel story between the home screen and the map. Taps count only once every panel
// has had time to appear.
class ComicView : public TeskBaseView {
public:
    static engine::Ref<ComicView> create() { return createView<ComicView>(); }
    const char* typeName() const override { return "ComicView"; }

    void onRun() override;
    void onAction();
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

private:
    bool canContinue = false;
};
