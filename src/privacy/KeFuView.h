#pragma once

#include "app/TeskUIView.h"

// The customer-service page: the service information and a close button, over everything.
class KeFuView : public TeskUIView {
public:
    static engine::Ref<KeFuView> create() { return createView<KeFuView>(); }
    const char* typeName() const override { return "KeFuView"; }

    void onRun() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
};
