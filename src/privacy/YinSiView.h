#pragma once

#include "app/TeskBaseView.h"

// The first-launch consent dialog: agree stores the consent and goes on to the logo, disagree
// quits through the host, the link opens the privacy-policy viewer. It claims every touch while
// it is in the main layer, including after agreement (its panel is then hidden).
class YinSiView : public TeskBaseView {
public:
    static constexpr const char* kAgreeKey = "yinsi_agree";

    static engine::Ref<YinSiView> create() { return createView<YinSiView>(); }
    const char* typeName() const override { return "YinSiView"; }

    void onRun() override;
    bool onTouchBegan(const engine::Touch& touch) override;

private:
    void onAgree(engine::Node* panel);

    bool canTouch = false;
};
