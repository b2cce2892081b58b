#pragma once

#include "app/TeskBaseView.h"

// The salon map: the player picks the next station. All four stations are open at every visit.
// Building the map is also where the rating prompt decides whether to appear.
class MapView : public TeskBaseView {
public:
    static engine::Ref<MapView> create() { return createView<MapView>(); }
    const char* typeName() const override { return "MapView"; }

    void onRun() override;
    void onShowHui();
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onSeleteScene();
};
