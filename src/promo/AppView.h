#pragma once

#include "app/SUIView.h"
#include "engine/ui/ScrollView.h"
#include "promo/APP_TYPE.h"

// The full-screen wall of more games: the new list in a fixed block of icon slots at the top,
// then the hot list in rows of four, filled icon by icon as the lists and pictures arrive. A tap
// (a touch that moved at most 20 px) on an icon hands its store link to the host.
class AppView : public SUIView {
public:
    static constexpr int32_t kWaitActionTag = 1200;
    static constexpr float kTapSlop = 20;
    static constexpr float kRowHeight = 280;
    static constexpr int32_t xinNewTable[6][4] = {{1, 4, 6, 11}, {2, 5, 8, 12},  {3, 6, 8, 11},
                                                  {1, 3, 5, 10}, {2, 4, 10, 12}, {3, 5, 7, 10}};

    static engine::Ref<AppView> create() { return createView<AppView>(); }
    const char* typeName() const override { return "AppView"; }

    void onRun() override;
    void getHttp();
    void addXin();
    void addGengDuoCeng(int row);
    void addGengDuoIcon();
    void addIcon(engine::Node* slot, const APP_TYPE& record, bool quick);
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onEnter() override;
    void onExit() override;

    engine::ScrollView* scrollView() const { return scroll_; }
    bool getCanScroll() const { return canScroll; }
    int getRows() const { return gengDuoRows; }

protected:
    // Over another wall or the exit dialog (asked before this wall takes its own name) -11, else -9.
    std::optional<int32_t> fixedTouchPriority() const override;

private:
    // Where a slot's record lives: the record is read again on every try, so a picture that has
    // arrived in the meantime is seen.
    struct Pick {
        bool hot;
        int index;
    };
    void showIcon(engine::Node* slot, Pick pick, bool quick);
    void startFilling();
    engine::Node* xinBlock() const;
    engine::Node* hotRows() const;
    bool tapSlots(engine::Node* holder, const std::vector<APP_TYPE>& list, engine::Vec2 point);

    bool needLayout = true;
    int xinIndex = 0;
    int gengDuoIndex = 0;
    int gengDuoRows = 0;
    int gengDuoCeng = 0;
    bool isXinDone = false;
    bool canTouch = true;
    engine::Vec2 touchStart;
    bool canScroll = false;
    engine::Node* closeNode = nullptr;
    engine::ScrollView* scroll_ = nullptr;
    engine::Node* loading_ = nullptr;
};
