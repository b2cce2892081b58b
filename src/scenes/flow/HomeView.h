#pragma once

#include "app/TeskBaseView.h"

// The title screen: the title flies in, the client blinks, the start button pulses, and the
// corner buttons of support, more games, privacy policy and rating sit along the edges.
//
// The more-games cluster and the privacy-policy entry belong to later features; they come from
// the slots ShellPlugins::makeHomeMoreGames and ShellPlugins::makeHomePolicyEntry. An empty slot
// adds nothing (the shell logs the missing feature once).
class HomeView : public TeskBaseView {
public:
    static engine::Ref<HomeView> create() { return createView<HomeView>(); }
    const char* typeName() const override { return "HomeView"; }

    void onRun() override;
    void onEye();
    void onTitleAction();
    void onStartAction();
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onStart();

private:
    void loadLayouts();
    void addCornerButtons();
};
