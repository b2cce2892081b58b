/*
 * Makes sprites from a file name, a texture or an image, and draws each as one quad. The file and
 * texture routes meet in setTexture, which also sizes the node, and draw stretches the whole
 * picture over whatever content size is set by then. File names go through the texture cache.
 */
#include "engine/render/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

Ref<Sprite> Sprite::create(const std::string& file) { return make<Sprite>(file); }
Ref<Sprite> Sprite::create(Ref<Texture> texture) { return make<Sprite>(std::move(texture)); }

Ref<Sprite> Sprite::createFromImage(Image* image)
{
    Ref<Texture> texture = Texture::create(image);
    // Null also when the image is too large for the renderer or its upload fails.
    if (!texture) {
        log::error("Sprite", "cannot make a sprite without a picture");
        return nullptr;
    }
    return create(texture);
}

bool Sprite::init()
{
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::init(const std::string& file)
{
    init();
    Ref<Texture> texture = TextureCache::get().load(file);
    if (!texture) {
        log::error("Sprite", "cannot make a sprite of \"%s\"", file.c_str());
        return false;
    }
    file_ = file;
    setTexture(texture);
    return true;
}

bool Sprite::init(Ref<Texture> texture)
{
    init();
    if (!texture) {
        log::error("Sprite", "cannot make a sprite without a texture");
        return false;
    }
    setTexture(std::move(texture));
    return true;
}

void Sprite::setTexture(Ref<Texture> texture)
{
    texture_ = std::move(texture);
    // Overwrites any size set earlier: a 64x32 picture makes the node 64x32. A null texture keeps
    // the old size.
    if (texture_)
        setContentSize({static_cast<float>(texture_->width()), static_cast<float>(texture_->height())});
}

void Sprite::showFrame(const std::string& file)
{
    Ref<Texture> texture = TextureCache::get().load(file);
    if (!texture) return;
    // Set only once the load has succeeded, so a bad frame leaves both name and picture alone.
    file_ = file;
    setTexture(texture);
}

void Sprite::draw(Renderer& renderer, const Affine& world)
{
    if (!texture_) return;
    Size s = contentSize();
    // Over an opaque picture at full opacity blending changes nothing: skip reading what is below.
    const bool covers = blend_ == Blend::Normal && opacity() == 255 && texture_->isOpaque();
    // A file picture is decoded during this call; asked earlier, visibleUv() would still give the
    // whole picture. isOpaque() was read before it, so such a picture's first draw blends
    // normally.
    SDL_Texture* handle = texture_->handle(renderer); // uploading first tells what is visible
    const Rect visible = texture_->visibleUv();
    renderer.drawQuad(handle, world, {0, 0, s.width, s.height}, {0, 0, 1, 1}, tintedColor(color(), opacity()),
                      covers ? Blend::Opaque : blend_, &visible);
}

} // namespace engine
