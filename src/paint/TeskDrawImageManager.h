#pragma once

#include "paint/PaintTypes.h"
#include "paint/PassWalk.h"

#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <string>
#include <vector>

// The base of the paint chain: the canvas and source pictures, the queued rectangles, the picture
// caches and the texture refresh. The passes are added by the classes above it.
class TeskDrawImageManager : public engine::Node {
public:
    std::vector<DrawRect> pendingRects;
    std::vector<DrawRect> drawingRects;
    std::vector<DrawImageIcon> initImageIcons;
    std::vector<DrawImageIcon> drawImageIcons;
    bool isChanged = false;
    // Held while a stroke is open, so a view dropped mid-stroke cannot leave it dangling.
    engine::Ref<engine::Sprite> drawSprite;

    virtual engine::Image* getInitImage() const { return InitImage; }
    virtual void setInitImage(engine::Image* image) { InitImage = image; }
    virtual engine::Image* getDrawImage() const { return DrawImage; }
    virtual void setDrawImage(engine::Image* image) { DrawImage = image; }
    virtual engine::Image* getRangeImage() const { return RangeImage; }
    virtual void setRangeImage(engine::Image* image) { RangeImage = image; }
    virtual bool getIsAuto() const { return IsAuto; }
    virtual void setIsAuto(bool isAuto) { IsAuto = isAuto; }
    virtual int32_t getRadius() const { return Radius; }
    virtual void setRadius(int32_t radius) { Radius = radius; }
    virtual DRAWTYPE getDrawType() const { return DrawType; }
    virtual void setDrawType(DRAWTYPE type) { DrawType = type; }

    // The cached picture for the file name, loaded on first use. A file that cannot be read gives
    // an empty picture (0 x 0), which paints nothing.
    engine::Image* getInitImageIcon(const std::string& fileName);
    engine::Image* getDrawImageIcon(const std::string& fileName);

    // Shows the canvas on drawSprite, when the last pass changed a pixel: its texture of the canvas
    // is updated in place (made on the first refresh, when the sprite shows another picture).
    void addSpriteTexture();

    // Texture refreshes done so far (how tests see that a tick refreshed at most once).
    uint64_t textureRefreshCount() const { return textureRefreshes_; }

    const char* typeName() const override { return "TeskDrawImageManager"; }

protected:
    // Reads a picture file through the asset search paths; an empty picture when that fails.
    static engine::Ref<engine::Image> loadPicture(const std::string& fileName);
    // True when (x, y) is a paintable pixel of the current canvas and source; gives its offset.
    bool pixelOffset(int32_t x, int32_t y, size_t& offset) const;
    paint::PaintTarget paintTarget() const;

    // The walk shared by the three passes: resets isChanged, hands every paintable run of every
    // rectangle of drawingRects (in queue order) to `painter`, and records whether a pixel was painted.
    template <class PaintFn> void runPass(PaintFn&& painter)
    {
        isChanged = false;
        if (paint::walkPass(paintTarget(), drawingRects, getRadius(), painter)) isChanged = true;
    }

    engine::Image* InitImage = nullptr;
    engine::Image* DrawImage = nullptr;
    engine::Image* RangeImage = nullptr;
    bool IsAuto = false;
    int32_t Radius = 0;
    DRAWTYPE DrawType = DRAW_COPY;

private:
    static engine::Image* lookup(std::vector<DrawImageIcon>& cache, const std::string& fileName);

    uint64_t textureRefreshes_ = 0;
};
