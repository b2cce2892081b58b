#pragma once

#include "scenes/makeup/AddNailsView.h"

#include <cstdint>
#include <string>
#include <vector>

// The show scene: the painted nails and the accessories placed in the dressing scene, on
// backdrop 1 (scene 8) or 2 (scene 9, the hands at half size), with two blinking clients and a
// sparkle somewhere on the screen every 3 s. The pulsing "show" button swaps the backdrops by a
// full scene change, so both are rebuilt from the records. The you-may-like popup comes from the
// slot ShellPlugins::makeYouMayLike.
class ShowView : public AddNailsView {
public:
    static constexpr float kSparkleSeconds = 3.0f;
    static constexpr float kBackdrop2Scale = 0.5f;

    static engine::Ref<ShowView> create() { return createView<ShowView>(); }
    const char* typeName() const override { return "ShowView"; }

    void onRun() override;
    void onEye();
    void onAddWenShen();
    void onAddShouShi();
    void onAddJieZhi();
    void onAddZuanShi();
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

    // The picture of accessory n (from 1) of a category: its prefix, n - 1, "_1.png".
    static std::string accessoryFile(const std::string& prefix, int32_t number);

private:
    void loadLayouts();
    void runSparkles();
    void addAccessories(const char* group, const std::vector<int32_t>& record, const char* prefix);
    void runShowPulse();
    void addYouMayLike();
    void onAddYouMayLike();
    bool isBackdrop2() const;
};
