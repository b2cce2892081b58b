/*
 * Loads and caches pictures by file name, describes the current canvas and source to the paint
 * walk, and puts the painted canvas on the sprite. A pass walks the target built here and leaves
 * its result in isChanged, which the texture refresh reads afterwards, so the refresh has to
 * follow the pass.
 */
#include "paint/TeskDrawImageManager.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/services/Files.h"

engine::Ref<engine::Image> TeskDrawImageManager::loadPicture(const std::string& fileName)
{
    const std::string path = engine::Files::get().resolve(fileName);
    engine::Ref<engine::Image> image = path.empty() ? nullptr : engine::Image::load(path);
    if (!image) {
        engine::log::warn("TeskDraw", "cannot read picture \"%s\"; it paints nothing", fileName.c_str());
        // The empty picture is cached like any other, so a failed file is neither read nor warned
        // about again by that cache.
        image = engine::Ref<engine::Image>(new engine::Image());
    }
    return image;
}

engine::Image* TeskDrawImageManager::lookup(std::vector<DrawImageIcon>& cache, const std::string& fileName)
{
    for (const DrawImageIcon& icon : cache) {
        if (icon.fileName == fileName) return icon.image.get();
    }
    // The cache entry holds the reference behind the raw pointer handed out, so callers may use
    // that pointer only while the entry stays.
    cache.push_back(DrawImageIcon{fileName, loadPicture(fileName)});
    return cache.back().image.get();
}

engine::Image* TeskDrawImageManager::getInitImageIcon(const std::string& fileName)
{
    return lookup(initImageIcons, fileName);
}

engine::Image* TeskDrawImageManager::getDrawImageIcon(const std::string& fileName)
{
    return lookup(drawImageIcons, fileName);
}

void TeskDrawImageManager::addSpriteTexture()
{
    if (!isChanged || !drawSprite) return;
    engine::Image* canvas = getInitImage();
    if (!canvas) return;
    canvas->touch();
    // A texture of the canvas itself takes the new pixels where it is; a sprite still showing
    // another picture (the nail as it was first shown) gets a texture of the canvas, once.
    if (engine::Texture* shown = drawSprite->texture();
        shown && shown->image() == canvas && shown->update(canvas)) {
        ++textureRefreshes_;
        return;
    }
    // Also reached when update() returns false for a texture of this same canvas, which is then
    // replaced.
    engine::Ref<engine::Texture> texture = engine::Texture::create(canvas);
    if (!texture) return; // logged by the texture; the sprite keeps showing its last picture
    drawSprite->setTexture(texture);
    ++textureRefreshes_;
}

paint::PaintTarget TeskDrawImageManager::paintTarget() const
{
    paint::PaintTarget t;
    engine::Image* canvas = getInitImage();
    engine::Image* source = getDrawImage();
    // With either picture unset, the target stays default-constructed.
    if (!canvas || !source) return t;
    t.canvas = canvas->data();
    t.canvasLength = canvas->byteLength();
    t.source = source->data();
    t.sourceLength = source->byteLength();
    t.width = canvas->width();
    t.height = canvas->height();
    return t;
}

bool TeskDrawImageManager::pixelOffset(int32_t x, int32_t y, size_t& offset) const
{
    // A one-pixel rectangle centred on itself leaves the bounds decision to the walk; if no span
    // arrives, offset keeps the caller's value.
    const DrawRect single{x, x, y, y, x, y, false};
    bool found = false;
    paint::walkRect(paintTarget(), single, paint::DiscSpans(0), [&](const auto& span) {
        offset = static_cast<size_t>(span.canvas - getInitImage()->data());
        found = true;
    });
    return found;
}
