/*
 * Turns touch points into rectangles in pendingRects and paints them in batches, so the touch
 * calls only queue work. onAddDrawImage must come first, as it sets the sprite, pictures, pass and
 * radius. onDrawBegan and onDrawMoved then queue a disc per point and, in auto mode, slabs between
 * points. onTick moves the queue to drawingRects, runs the chosen pass and calls addSpriteTexture.
 * onDrawEnd only raises a flag; a tick that finds the queue empty closes the stroke.
 */
#include "paint/TeskDrawManager.h"

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr const char* kTickKey = "TeskDrawManager.tick";

// Conversion toward zero. Values beyond the 32-bit range (a point from a collapsed transform) are
// held at its ends, and not-a-number gives 0, where a plain cast would be undefined.
int32_t truncToInt(float v)
{
    if (std::isnan(v)) return 0;
    // 2^31 is exact as a float while the largest int32_t is not, so the test is >= against 2^31.
    if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

} // namespace

// Can return null, or an instance outside any scene when none is running. The tick is then not
// scheduled, so points queue but wait until a later call attaches the instance.
TeskDrawManager* TeskDrawManager::getInstance()
{
    TeskDrawManager* instance = engine::Singleton<TeskDrawManager>::get();
    if (!instance) return nullptr;
    if (!instance->isRunning()) {
        if (engine::Scene* scene = engine::Director::get().runningScene()) {
            if (instance->parent()) instance->removeFromParent(); // a scene that no longer runs
            scene->addChild(instance);
        } else {
            engine::log::warn("TeskDraw", "no running scene yet: strokes wait for the first one");
        }
    }
    return instance;
}

void TeskDrawManager::destroyInstance()
{
    TeskDrawManager* instance = engine::Singleton<TeskDrawManager>::peek();
    if (instance && instance->parent()) instance->removeFromParent();
    engine::Singleton<TeskDrawManager>::drop();
}

void TeskDrawManager::onEnter()
{
    TeskDrawCopyManager::onEnter();
    schedule(
        kTickKey, [this](float) { onTick(); }, kTickInterval, engine::Node::kForever, 0);
}

void TeskDrawManager::onExit()
{
    unschedule(kTickKey);
    TeskDrawCopyManager::onExit();
}

void TeskDrawManager::onAddDrawImage(engine::Sprite* sprite, const std::string& initFile,
                                     const std::string& drawFile, DRAWTYPE type, int32_t radius, bool isAuto)
{
    drawSprite = sprite;
    setIsAuto(isAuto);
    setRadius(radius);
    setDrawType(type);
    setInitImage(getInitImageIcon(initFile));
    setDrawImage(getDrawImageIcon(drawFile));
    const engine::Image* canvas = getInitImage();
    const engine::Image* source = getDrawImage();
    if (canvas && source && canvas->width() > 0 && source->width() > 0 &&
        (canvas->width() != source->width() || canvas->height() != source->height())) {
        engine::log::warn(
            "TeskDraw", "source \"%s\" is %dx%d, canvas \"%s\" %dx%d: only the part inside the source paints",
            drawFile.c_str(), source->width(), source->height(), initFile.c_str(), canvas->width(),
            canvas->height());
    }
}

void TeskDrawManager::onClearDrawImage(const std::string& fileName)
{
    for (DrawImageIcon& icon : initImageIcons) {
        if (icon.fileName != fileName) continue;
        // In place: the stroke in progress, textures and callers all hold this very image.
        engine::Ref<engine::Image> fresh = loadPicture(fileName);
        if (fresh->width() < 1) continue; // logged; the canvas keeps its paint rather than vanish
        engine::Image& image = *icon.image;
        // Sizes are matched before the copy, because memcpy takes its length from the fresh
        // picture and would run past a smaller canvas.
        if (fresh->width() != image.width() || fresh->height() != image.height())
            image.init(fresh->width(), fresh->height());
        std::memcpy(image.data(), fresh->data(), fresh->byteLength());
        image.touch();
    }
}

void TeskDrawManager::onDrawBegan(engine::Vec2 point)
{
    if (!drawSprite) return;
    // A stroke begun before the closing tick cancels that close, so its sprite and source stay
    // set.
    isDrawEnd = false;
    lastPoint = drawSprite->toLocal(point);
    decodePointVector(lastPoint);
}

void TeskDrawManager::onDrawMoved(engine::Vec2 point)
{
    if (!drawSprite) return;
    const engine::Vec2 p = drawSprite->toLocal(point);
    decodePointVector(p);
    if (getIsAuto()) fillGap(lastPoint, p);
    // Changes only after fillGap, which needs the previous point as its start.
    lastPoint = p;
}

// Steps one pixel at a time along the longer axis, so neighbouring slabs leave no hole, and takes
// the other coordinate from the slope. From (10, 10) to (14, 12) the slope is 0.5 and the slabs
// sit at (10, 10), (11, 10.5), (12, 11), (13, 11.5) and (14, 12). Both ends are included, so equal
// points still queue one slab.
void TeskDrawManager::fillGap(engine::Vec2 l, engine::Vec2 p)
{
    const float dx = p.x - l.x, dy = p.y - l.y;
    const float slope = dy / dx;
    const int64_t ax = std::llabs(truncToInt(dx)), ay = std::llabs(truncToInt(dy));
    if (std::max(ax, ay) > kMaxGapSteps) {
        // Only a collapsed sprite transform makes such jumps; filling them would queue millions.
        engine::log::warn("TeskDraw", "gap of %.0f x %.0f pixels left unfilled", dx, dy);
        return;
    }
    if (ax > ay) {
        for (int64_t k = 0; k <= ax; ++k) {
            const float s = dx > 0 ? static_cast<float>(k) : -static_cast<float>(k);
            decodeLineVector({l.x + s, l.y + slope * s}, false);
        }
    } else {
        for (int64_t k = 0; k <= ay; ++k) {
            const float s = dy > 0 ? static_cast<float>(k) : -static_cast<float>(k);
            // A sub-pixel sideways move has slope 0 and s 0: its one slab sits at the previous point.
            const float offset = (dx == 0 || s == 0) ? 0.0f : s / slope;
            decodeLineVector({l.x + offset, l.y + s}, true);
        }
    }
}

void TeskDrawManager::onDrawEnd() { isDrawEnd = true; }

void TeskDrawManager::decodePointVector(engine::Vec2 point)
{
    const float r = static_cast<float>(getRadius());
    queueRect(point, r, r, true);
}

// The slab lies across the direction of travel. With radius 20 and vertical set, a point at y = 50
// reaches 20 pixels left and right on row 50 alone, or on rows 45 to 55 for DRAW_COPY.
void TeskDrawManager::decodeLineVector(engine::Vec2 point, bool vertical)
{
    const float r = static_cast<float>(getRadius());
    const float t = getDrawType() == DRAW_COPY ? 5.0f : 0.0f;
    queueRect(point, vertical ? r : t, vertical ? t : r, false);
}

void TeskDrawManager::queueRect(engine::Vec2 point, float halfX, float halfY, bool isCircle)
{
    DrawRect rect;
    // Radius 20 at (100.7, 50.2) gives columns 80 to 120, rows 30 to 70 and centre (100, 50).
    // Truncation goes toward zero, so -0.5 becomes 0, not -1.
    rect.minX = truncToInt(point.x - halfX);
    rect.maxX = truncToInt(point.x + halfX);
    rect.minY = truncToInt(point.y - halfY);
    rect.maxY = truncToInt(point.y + halfY);
    rect.centerX = truncToInt(point.x);
    rect.centerY = truncToInt(point.y);
    rect.isCircle = isCircle;
    pendingRects.push_back(rect);
}

void TeskDrawManager::onTick()
{
    if (!pendingRects.empty()) {
        const size_t n = pendingRects.size();
        for (size_t i = 0; i < n; ++i)
            drawingRects.push_back(pendingRects[i]);
        pendingRects.erase(pendingRects.begin(), pendingRects.begin() + static_cast<std::ptrdiff_t>(n));
        runDrawPass();
        drawingRects.clear();
        addSpriteTexture();
    } else if (isDrawEnd) {
        // Reached only with an empty queue, so the stroke's last points are painted before its
        // sprite and source are let go.
        closeStroke();
    }
}

void TeskDrawManager::runDrawPass()
{
    switch (getDrawType()) {
    case DRAW_COPY:
        drawCopyData();
        break;
    case DRAW_COVER:
        drawCoverData();
        break;
    case DRAW_CLEAR:
        drawClearData();
        break;
    default:
        isChanged = false;
        break;
    }
}

// Clearing drawSprite makes onDrawBegan and onDrawMoved ignore points until the next
// onAddDrawImage.
void TeskDrawManager::closeStroke()
{
    isDrawEnd = false;
    drawImageIcons.clear();
    setDrawImage(nullptr);
    drawSprite = nullptr;
}
