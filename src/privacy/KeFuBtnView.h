#pragma once

#include "app/TeskBaseView.h"

// The home screen's customer-service button; it opens the service page in the UI layer.
class KeFuBtnView : public TeskBaseView {
public:
    static engine::Ref<KeFuBtnView> create() { return createView<KeFuBtnView>(); }
    const char* typeName() const override { return "KeFuBtnView"; }

    void onRun() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
};
