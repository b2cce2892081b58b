#pragma once

#include "engine/base/Math.h"
#include "engine/render/DrawCommand.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

// The one draw path: affine textured quads in the game's y-up space, turned into SDL's y-down
// target pixels at the last moment. Quads with the same texture and blend are gathered and handed
// to SDL_RenderGeometry in one call; anything that reads or switches the target flushes first.
// Colour modulation of textures is never used (geometry ignores it): tint x opacity rides in the
// vertex colours.
class Renderer {
public:
    // Takes over an SDL renderer made by the window; does not destroy it.
    explicit Renderer(SDL_Renderer* sdl);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer of the running window, or null before a window exists.
    static Renderer* current();
    // The live renderer with that id, or null when it is gone (its textures went with it).
    static Renderer* withId(uint64_t id);

    SDL_Renderer* sdl() const { return sdl_; }
    // Each renderer gets a new id, so textures notice that their handle belongs to a dead one.
    uint64_t id() const { return id_; }
    bool isSoftware() const { return software_; }
    // The largest texture side this renderer takes (can be lowered for tests of the splitting code).
    int maxTextureSize() const { return maxTextureSize_; }
    void limitTextureSize(int side);

    // Starts drawing into the window's back buffer, cleared to the colour.
    void beginFrame(Color4 clear);
    // Redirects drawing into a target texture of w x h pixels; pop restores the previous target.
    void pushTarget(SDL_Texture* target, int width, int height);
    void popTarget();
    // The size of what is drawn into now: the innermost target, or the window.
    Size targetSize() const;

    // Draws the node-space rectangle `local` through `world`, sampling the texture's
    // normalised rectangle `uv` (0,0 = top-left of the picture). `visibleUv`, when given, is the
    // part of the picture outside of which every sample is fully transparent (Texture::visibleUv):
    // a recorded quad then damages, and its replay fills, only the pixels over that part.
    void drawQuad(SDL_Texture* texture, const Affine& world, const Rect& local, const Rect& uv, Color4 color,
                  Blend blend, const Rect* visibleUv = nullptr);
    // Limits drawing to the bounding box of the world-space rectangle (intersected with any outer clip).
    void pushClip(const Rect& world);
    void popClip();

    // Hands gathered quads to SDL.
    void flush();
    // Reads the current target's pixels in `area` as RGBA rows (pitch area.w * 4) into `rgba`,
    // after a flush. SDL reads into a buffer of the area it is asked for before converting, so the
    // rows are read in bands: a window-sized read-back costs a band, not a second frame.
    bool readPixels(const SDL_Rect& area, uint8_t* rgba);

    // A walk of the scene that draws nothing: between these calls quads, clips and targets only
    // feed a hash of what would be drawn. Two equal signatures mean an identical picture, so a
    // window can skip presenting a still screen. Changed texture contents count as well.
    void beginSignature();
    uint64_t endSignature();
    // Called whenever the pixels of an existing texture change (an upload, drawing into a target).
    static void noteContentChanged();
    static void noteContentChanged(SDL_Texture* texture);
    // The texture's content revision: it changes with every noteContentChanged(texture).
    static uint64_t contentRevision(SDL_Texture* texture);

    // A walk of the scene that records instead of drawing: between these calls every quad meant for
    // the window, with its clip, is appended to `into` (see DrawCommand), in the window's pixels.
    // Targets pushed meanwhile are drawn into for real (a target's first use clears it).
    void beginRecording(std::vector<DrawCommand>& into);
    void endRecording();
    // The node whose quads follow (Node::visit says so before each draw()).
    void setSource(const Node* node) { source_ = node, ordinal_ = 0; }
    // Draws the recorded quads that touch `area` (target pixels), clipped to it, into the current target.
    void replay(const std::vector<DrawCommand>& commands, const SDL_Rect& area);
    // Quads and SDL geometry calls since the last beginFrame (for the stats and the benchmark).
    uint64_t quadCount() const { return quads_; }
    uint64_t batchCount() const { return batches_; }

private:
    struct Level {
        SDL_Texture* target = nullptr;
        int width = 0, height = 0;
        std::vector<SDL_Rect> clips;
    };
    void applyClip();
    SDL_FPoint toTarget(Vec2 p) const;

    SDL_Renderer* sdl_;
    uint64_t id_;
    bool software_ = false;
    int maxTextureSize_ = 0;
    SDL_BlendMode premultipliedMode_;
    std::vector<Level> levels_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    Blend batchBlend_ = Blend::Normal;
    uint64_t quads_ = 0, batches_ = 0;
    bool signing_ = false;
    std::vector<DrawCommand>* recording_ = nullptr;
    const Node* source_ = nullptr;
    uint32_t ordinal_ = 0;
    int recordDepth_ = 0; // targets pushed during a recording walk: what is drawn there is drawn for real
    bool recordsNow() const { return recording_ && recordDepth_ == 0; }
    void record(SDL_Texture* texture, const SDL_Vertex (&vertices)[4], Blend blend,
                const SDL_FPoint (*reach)[4]);
    void appendQuad(SDL_Texture* texture, const SDL_Vertex* vertices, Blend blend);
    void resetLevels();
    uint64_t signature_ = 0;
    void mix(const void* bytes, size_t size);
    template <class T> void mix(const T& value) { mix(&value, sizeof value); }
};

} // namespace engine
