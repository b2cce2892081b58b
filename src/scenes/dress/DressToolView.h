#pragma once

#include "app/TeskBaseView.h"

#include <cstdint>
#include <functional>

// The dressing scene's tool bar at the right edge: four category tabs, and the back button that
// takes their place while a list is open. A tab slides the bar out (0.5 s) and opens its list;
// the back button closes the list and slides the bar back in. Any release of a claimed touch acts.
class DressToolView : public TeskBaseView {
public:
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kSlideOut = 200.0f;

    static engine::Ref<DressToolView> create() { return createView<DressToolView>(); }
    const char* typeName() const override { return "DressToolView"; }
    // The scene's list, which the tabs open with their category and the back button closes.
    void setList(std::function<void(int32_t list)> open, std::function<void()> close)
    {
        openList = std::move(open);
        closeList = std::move(close);
    }

    void onRun() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onToolVisible(bool visible);

private:
    std::function<void(int32_t list)> openList;
    std::function<void()> closeList;
};
