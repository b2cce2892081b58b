#pragma once

#include "app/TeskBaseView.h"

// Base of popups: their touch listener has the fixed priority -4, served before every view that
// is ordered by the drawing, and is removed when the popup leaves the scene. They are modal: one
// whose layout cannot be read is discarded at creation (see TeskBaseView::isModal).
class TeskUIView : public TeskBaseView {
public:
    static constexpr int32_t kTouchPriority = -4;

    const char* typeName() const override { return "TeskUIView"; }

protected:
    std::optional<int32_t> fixedTouchPriority() const override { return kTouchPriority; }
    bool isModal() const override { return true; }
};
