#pragma once

#include "scenes/makeup/TeskListView.h"

// The polish list of the drawing view: a clear icon and the 18 polish colours, then a clear icon
// and the 12 patterns, in one vertical list. Icons are tapped, never pulled out.
class MakeUpListView : public TeskListView {
public:
    static engine::Ref<MakeUpListView> create() { return createView<MakeUpListView>(); }
    const char* typeName() const override { return "MakeUpListView"; }

    void onRun() override;
    void onAddList();
};
