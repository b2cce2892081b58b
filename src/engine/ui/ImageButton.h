#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace engine {

// A button of three pictures: normal, pressed and disabled (missing ones fall back to normal).
// It is pressed and fired by the Menu it sits in; the callback runs when the finger is lifted
// over it. Anchored at its centre; its content size is the normal picture's size.
class ImageButton : public Node {
public:
    using Callback = std::function<void(ImageButton*)>;

    // Null, with a log line, when the normal picture cannot be loaded.
    static Ref<ImageButton> create(const std::string& normal, const std::string& pressed = "",
                                   const std::string& disabled = "", Callback callback = {});
    static Ref<ImageButton> create(Ref<Texture> normal, Ref<Texture> pressed, Ref<Texture> disabled,
                                   Callback callback = {});

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setPressed(bool pressed) { down_ = pressed; }
    bool isPressed() const { return down_; }
    // Runs the callback (the menu calls it on release over the button).
    void activate();
    // The picture shown now.
    Texture* currentTexture() const;

    void draw(Renderer& renderer, const Affine& world) override;
    const char* typeName() const override { return "ImageButton"; }

    bool init(Ref<Texture> normal, Ref<Texture> pressed, Ref<Texture> disabled, Callback callback);

private:
    Ref<Texture> normal_, pressed_, disabled_;
    Callback callback_;
    bool enabled_ = true;
    bool down_ = false;
};

} // namespace engine
