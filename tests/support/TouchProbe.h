#pragma once

#include "app/TeskBaseView.h"

// An ordinary view that claims every touch and counts them: whatever reaches it was not taken by
// the view under test.
class TouchProbe : public TeskBaseView {
public:
    static engine::Ref<TouchProbe> create() { return createView<TouchProbe>(); }
    const char* typeName() const override { return "TouchProbe"; }
    bool onTouchBegan(const engine::Touch&) override
    {
        ++began;
        return true;
    }
    int began = 0;
};
