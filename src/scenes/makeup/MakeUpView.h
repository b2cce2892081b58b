#pragma once

#include "scenes/makeup/AddNailsView.h"

// The polish scene: the client's hands with bare nails. 0.6 s after it opens a guide hand points
// at a nail and nails can be tapped; releasing a tapped nail opens the drawing view for it on top.
class MakeUpView : public AddNailsView {
public:
    static constexpr float kStartSeconds = 0.6f;

    static engine::Ref<MakeUpView> create() { return createView<MakeUpView>(); }
    const char* typeName() const override { return "MakeUpView"; }

    void onRun() override;
    void onEye();
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

    bool getCanTouch() const { return canTouch; }
    // The number of a nail place from its name: "zhijia10" is 10, "zhijia3" is 3.
    static int nailNumberOf(const std::string& placeName);

private:
    void loadLayouts();
    void emptyPaintedNails();
    void onReady();

    bool canTouch = false;
};
