#pragma once

#include "scenes/makeup/TeskListIconView.h"

// An icon of the accessory list. Tapping the clear icon (number -1) takes every accessory of the
// open category off the hand and out of its record; tapping an accessory does nothing.
class DressListIconView : public TeskListIconView {
public:
    static engine::Ref<DressListIconView> create() { return createView<DressListIconView>(); }
    const char* typeName() const override { return "DressListIconView"; }

    void onClick() override;
};
