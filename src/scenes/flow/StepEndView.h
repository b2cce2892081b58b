#pragma once

#include "app/TeskBaseView.h"

// The celebration at the end of a salon stage: eight balloons rise in two waves and a cheer
// sounds. No layout and no touches; its owner adds it and leaves it there.
class StepEndView : public TeskBaseView {
public:
    static engine::Ref<StepEndView> create() { return createView<StepEndView>(); }
    const char* typeName() const override { return "StepEndView"; }

    void onRun() override;
};
