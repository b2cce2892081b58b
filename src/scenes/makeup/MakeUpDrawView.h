#pragma once

#include "scenes/mask/TeskDropView.h"

#include "engine/base/Math.h"

#include <cstdint>

namespace engine {
class RenderTarget;
}

// The close-up in which one nail is painted, over the dimmed polish scene: the nail (thumb or
// finger) in one of three shapes, the brush, the confirm button and the polish list. Dragging the
// brush paints with its tip (the top-left corner of the floating brush) through the stroke
// engine; confirming captures the nail, keeps it in TeskData's ZhiJiaList and, 0.4 s later, puts
// it on the hand of the scene below and closes.
class MakeUpDrawView : public TeskDropView {
public:
    static constexpr int32_t kBrushRadius = 50;
    static constexpr int32_t kFirstItem = 16;

    static engine::Ref<MakeUpDrawView> create() { return createView<MakeUpDrawView>(); }
    const char* typeName() const override { return "MakeUpDrawView"; }

    virtual int32_t getZhiJiaNum() const { return ZhiJiaNum; }
    // Nails are 1 to 10; another number is refused with a log line.
    virtual void setZhiJiaNum(int32_t value);
    virtual int32_t getZhiJiaType() const { return ZhiJiaType; }
    virtual void setZhiJiaType(int32_t value) { ZhiJiaType = value; }

    void onRun() override;
    void onEnter() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onDropEndCallBack(const engine::Touch& touch) override;

    void onSeleteZhiJia();
    engine::Node* getSeleteZhiJia() const;
    void onSave();

    bool getIsSaved() const { return isSaved; }
    // Where the brush lays paint for a finger at `finger`: the floating brush's top-left corner.
    engine::Vec2 paintPoint(engine::Vec2 finger) const;

private:
    // Whole window pixels, x0 and y0 inclusive, x1 and y1 exclusive, y up.
    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    };
    static PixelBox nailBox(engine::Vec2 centre, engine::Size onScreen, int W, int H);
    void startStroke(const engine::Touch& touch);
    void onClose();
    engine::Node* group() const;
    void resetCanvas(const std::string& sprite, const std::string& file);

    bool isSaved = false;
    int32_t ZhiJiaNum = 1;
    int32_t ZhiJiaType = 1;
    bool reportedBadNail_ = false;
};
