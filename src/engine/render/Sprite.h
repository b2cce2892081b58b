#pragma once

#include "engine/actions/Animate.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

// A textured rectangle. The content size is the picture's size (setting another content size
// stretches the picture); the anchor is the centre; a negative x scale mirrors it. The node's
// colour times its opacity tints it.
class Sprite : public Node, public FrameTarget {
public:
    // A picture file, through the search paths and the texture cache; null with a log line when
    // the file is missing or not a picture.
    static Ref<Sprite> create(const std::string& file);
    // Shares the texture.
    static Ref<Sprite> create(Ref<Texture> texture);
    // Uploads its own texture of the image.
    static Ref<Sprite> createFromImage(Image* image);

    void setTexture(Ref<Texture> texture);
    Texture* texture() const { return texture_.get(); }
    // The name the sprite was made from (or last shown by frame animation), for dumps.
    const std::string& file() const { return file_; }

    // Additive blending makes glows; normal blending is the default.
    void setBlend(Blend blend) { blend_ = blend; }
    Blend blend() const { return blend_; }

    // Frame animation: swaps to that picture through the texture cache; a bad file keeps the old one.
    void showFrame(const std::string& file) override;

    void draw(Renderer& renderer, const Affine& world) override;
    const char* typeName() const override { return "Sprite"; }

    bool init() override;
    bool init(const std::string& file);
    bool init(Ref<Texture> texture);

protected:
    Ref<Texture> texture_;
    std::string file_;
    Blend blend_ = Blend::Normal;
};

// The colour every textured node sends as its vertex colour: tint x opacity.
inline Color4 tintedColor(Color3 c, uint8_t opacity) { return Color4{c.r, c.g, c.b, opacity}; }

} // namespace engine
