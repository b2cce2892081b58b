#include "engine/ui/ImageButton.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

namespace engine {

Ref<ImageButton> ImageButton::create(const std::string& normal, const std::string& pressed,
                                     const std::string& disabled, Callback callback)
{
    Ref<Texture> n = TextureCache::get().load(normal);
    if (!n) {
        log::error("ImageButton", "no picture \"%s\" for a button", normal.c_str());
        return nullptr;
    }
    // Only the normal picture is required. An empty name skips the cache, and a null texture here
    // makes currentTexture() fall back.
    Ref<Texture> p = pressed.empty() ? nullptr : TextureCache::get().load(pressed);
    Ref<Texture> d = disabled.empty() ? nullptr : TextureCache::get().load(disabled);
    return create(n, p, d, std::move(callback));
}

Ref<ImageButton> ImageButton::create(Ref<Texture> normal, Ref<Texture> pressed, Ref<Texture> disabled,
                                     Callback callback)
{
    return make<ImageButton>(std::move(normal), std::move(pressed), std::move(disabled), std::move(callback));
}

bool ImageButton::init(Ref<Texture> normal, Ref<Texture> pressed, Ref<Texture> disabled, Callback callback)
{
    if (!normal) {
        log::error("ImageButton", "a button needs a normal picture");
        return false;
    }
    normal_ = std::move(normal);
    pressed_ = std::move(pressed);
    disabled_ = std::move(disabled);
    callback_ = std::move(callback);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({static_cast<float>(normal_->width()), static_cast<float>(normal_->height())});
    return true;
}

Texture* ImageButton::currentTexture() const
{
    // Disabled takes precedence over pressed. A disabled button without its own picture can still
    // show the pressed one while it is held down.
    if (!enabled_ && disabled_) return disabled_.get();
    if (down_ && pressed_) return pressed_.get();
    return normal_.get();
}

void ImageButton::activate()
{
    if (!enabled_ || !callback_) return;
    Ref<ImageButton> keep(this); // the callback may remove the button
    // The callback may also call setCallback(), which would destroy the function while it runs;
    // the copy keeps it alive until it returns.
    Callback callback = callback_;
    callback(this);
}

void ImageButton::draw(Renderer& renderer, const Affine& world)
{
    Texture* t = currentTexture();
    if (!t) return;
    Size s = contentSize();
    SDL_Texture* handle = t->handle(renderer); // uploading first tells what is visible
    const Rect visible = t->visibleUv();
    renderer.drawQuad(handle, world, {0, 0, s.width, s.height}, {0, 0, 1, 1}, tintedColor(color(), opacity()),
                      Blend::Normal, &visible);
}

} // namespace engine
