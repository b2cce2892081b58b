#pragma once

#include "app/TeskUIView.h"

// The rating prompt over everything: accept hands over to the host's rating action and is
// remembered for good; decline and close just take it away.
class PingFenView : public TeskUIView {
public:
    static engine::Ref<PingFenView> create() { return createView<PingFenView>(); }
    const char* typeName() const override { return "PingFenView"; }

    void onRun() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
};
