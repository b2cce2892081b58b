#pragma once

#include "paint/TeskDrawCopyManager.h"

#include "engine/base/Math.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <string>

// The stroke engine: turns a stroke's touch points into queued paint rectangles and, on its own
// 0.05 s tick, paints them with the pass the stroke asked for. One instance, in the root scene.
class TeskDrawManager : public TeskDrawCopyManager {
public:
    static constexpr float kTickInterval = 0.05f;

    // Made on first use and added to the running scene (again, if a new scene runs since).
    static TeskDrawManager* getInstance();
    // Drops the instance so the next getInstance starts fresh. For tests.
    static void destroyInstance();

    void onAddDrawImage(engine::Sprite* sprite, const std::string& initFile, const std::string& drawFile,
                        DRAWTYPE type, int32_t radius, bool isAuto);
    void onClearDrawImage(const std::string& fileName);
    // Points in world coordinates.
    void onDrawBegan(engine::Vec2 point);
    void onDrawMoved(engine::Vec2 point);
    void onDrawEnd();
    // Points in the node space of drawSprite (canvas pixels).
    void decodePointVector(engine::Vec2 point);
    void decodeLineVector(engine::Vec2 point, bool vertical);

    // One tick of the engine; scheduled every kTickInterval while the manager is in the scene.
    void onTick();

    void onEnter() override;
    void onExit() override;
    const char* typeName() const override { return "TeskDrawManager"; }

    engine::Vec2 lastPoint;
    bool isDrawEnd = false;

private:
    // Queues the rectangle of half sizes (halfX, halfY) around a point, truncated to whole pixels.
    void queueRect(engine::Vec2 point, float halfX, float halfY, bool isCircle);

    // Longer gaps between two touch points are not filled.
    static constexpr int64_t kMaxGapSteps = 1 << 14;

    void fillGap(engine::Vec2 from, engine::Vec2 to);
    void runDrawPass();
    void closeStroke();
};
