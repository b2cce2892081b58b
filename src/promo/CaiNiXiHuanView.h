#pragma once

#include "app/TeskBaseView.h"
#include "promo/APP_TYPE.h"

#include <vector>

// The show scene's you-may-like popup: hot-list games in every slot of its layout, a more button
// that opens the app wall and a close button. The screen below stands still while it is open.
class CaiNiXiHuanView : public TeskBaseView {
public:
    static constexpr int32_t kWaitActionTag = 1202;

    static engine::Ref<CaiNiXiHuanView> create() { return createView<CaiNiXiHuanView>(); }
    const char* typeName() const override { return "CaiNiXiHuanView"; }

    void onRun() override;
    void getHttp();
    int getSuiJiShu();
    void addIcon();
    void addIcon(engine::Node* slot, const APP_TYPE& record);
    static void game_pause(engine::Node* node);
    static void game_resume(engine::Node* node);
    static engine::Node* currentScreen();
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onEnter() override;
    void onExit() override;

protected:
    bool isModal() const override { return true; }

private:
    void showIcon(engine::Node* slot, int index);
    void startFilling();
    engine::Node* slots() const;

    bool canTouch = true;
    std::vector<int> freeIndexes;
    int currentIndex = -1;
    int filledCount = 0;
    engine::Node* loading_ = nullptr;
};
