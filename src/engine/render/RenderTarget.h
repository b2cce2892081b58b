#pragma once

#include "engine/render/Image.h"
#include "engine/scene/Node.h"

#include <SDL.h>

#include <functional>
#include <string>

namespace engine {

class Renderer;

// An off-screen RGBA8888 picture that nodes are drawn into and that is itself shown as a node.
//
// Drawing: begin(), draw(node) any number of times (each node is visited by its own transform,
// in the target's pixels, y up, origin bottom-left), end(). begin() keeps what is there; a new
// target starts transparent.
//
// Showing: the picture is drawn at its pixel size, so that its point (anchor x pixel size) lands
// on the node's anchor point. The content size can be set apart from the pixel size (say to the
// size of one nail inside a capture with a rim around it): it changes the bounding box and what
// callers compute from it, never the picture's scale. The anchor is the centre by default.
//
// Colours in the target are premultiplied by alpha (that is what blending onto a transparent
// picture gives); showing, reading back and saving undo that, so half-transparent edges keep
// their colour.
class RenderTarget : public Node {
public:
    // Null, with a log line, for a side outside 1..Image::kMaxSide. The GPU texture is made on
    // first use, so a target can be made before the window.
    static Ref<RenderTarget> create(int width, int height);

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }

    void begin();
    void beginWithClear(Color4 color);
    // Fills the whole picture (inside or outside begin/end).
    void clear(Color4 color);
    void draw(Node* node);
    void end();

    // Writes the picture to exactly this path when the next frame is drawn (PNG with straight
    // alpha, or JPEG, by the extension), then calls done(ok, path) on the main thread.
    void saveToFile(const std::string& path, std::function<void(bool ok, std::string path)> done);
    // The picture as a straight-alpha image, top row first; null without a renderer.
    Ref<Image> readPixels();

    // Shows only a box of the content size centred on the anchor point of the picture (one nail
    // of a capture anchored on the nail's centre, its content size the nail's): the rest of the
    // picture is neither drawn nor filled. Off by default.
    void setDrawsAnchorBoxOnly(bool on) { anchorBoxOnly_ = on; }
    bool drawsAnchorBoxOnly() const { return anchorBoxOnly_; }

    void draw(Renderer& renderer, const Affine& world) override;
    const char* typeName() const override { return "RenderTarget"; }

    // Called by the window after a frame is drawn, and when it closes.
    static void writePendingSaves(Renderer& renderer);
    static void failPendingSaves();

    bool init(int width, int height);
    ~RenderTarget() override;

private:
    SDL_Texture* texture(Renderer& renderer);
    SDL_Texture* straightCopy(Renderer& renderer);
    bool writeFile(const std::string& path);
    void detachFromFramebuffer(Renderer& renderer);
    void releaseTextures();

    int width_ = 0, height_ = 0;
    SDL_Texture* target_ = nullptr;
    SDL_Texture* straight_ = nullptr; // software renderer: custom blending is refused, so show a CPU copy
    bool straightDirty_ = true;
    uint64_t rendererId_ = 0;
    bool drawing_ = false;
    bool anchorBoxOnly_ = false;
};

// Undoes premultiplied alpha in an RGBA8888 buffer (fully transparent pixels become 0,0,0,0).
void unpremultiplyAlpha(uint8_t* rgba, size_t byteLength);

} // namespace engine
