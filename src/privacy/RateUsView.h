#pragma once

#include "app/TeskBaseView.h"

// The home screen's permanent rate-us button: it hands over to the host's rating action.
class RateUsView : public TeskBaseView {
public:
    static engine::Ref<RateUsView> create() { return createView<RateUsView>(); }
    const char* typeName() const override { return "RateUsView"; }

    void onRun() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
};
