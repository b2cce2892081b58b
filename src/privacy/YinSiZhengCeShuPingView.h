#pragma once

#include "app/TeskBaseView.h"

// The home screen's small privacy-policy button: opens the policy page.
class YinSiZhengCeShuPingView : public TeskBaseView {
public:
    static engine::Ref<YinSiZhengCeShuPingView> create() { return createView<YinSiZhengCeShuPingView>(); }
    const char* typeName() const override { return "YinSiZhengCeShuPingView"; }

    void onRun() override;
    void addAction();
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
};
