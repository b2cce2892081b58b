#pragma once

#include "app/TeskUIView.h"
#include "engine/ui/ScrollView.h"

#include <cstddef>
#include <string>

// The full-screen privacy-policy page: the policy text in a scrolling area under a close bar.
// While the text has not arrived it shows a loading mark and asks for it every 0.5 s (never
// with two requests on their way). It covers everything, so it goes into the root scene.
class YinSiZhengCeKuangView : public TeskUIView {
public:
    static constexpr float kRetryInterval = 0.5f;
    // The page lays out at most this many lines of the policy; a longer one ends in a line "…".
    static constexpr size_t kMaxLines = 2000;

    static engine::Ref<YinSiZhengCeKuangView> create() { return createView<YinSiZhengCeKuangView>(); }
    const char* typeName() const override { return "YinSiZhengCeKuangView"; }

    void onRun() override;
    void addBuJu();
    void addNeiRong();
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onEnter() override;
    void onExit() override;

    engine::ScrollView* scrollView() const { return scroll_; }
    // The text as the page lays it out: its first kMaxLines lines, then "…" if there were more.
    static std::string linesToShow(const std::string& text);

private:
    static bool handlesBanner();

    engine::Node* closeNode = nullptr;
    engine::ScrollView* scroll_ = nullptr;
    int topStrip_ = 0; // height of the unsafe strip at the top of the screen
};
