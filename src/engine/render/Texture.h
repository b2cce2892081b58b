#pragma once

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/render/Image.h"

#include <SDL.h>

#include <cstdint>
#include <string>

namespace engine {

class Renderer;

// A picture on the GPU. It keeps the image it was made from, so it can be made before any window
// exists (uploaded on the first draw) and uploaded again when the renderer is replaced. A picture
// from a file keeps no image: it is decoded for each upload, and nothing reads its pixels back.
class Texture : public Object {
public:
    // Null, with a log line, for a missing image or one larger than the renderer takes.
    static Ref<Texture> create(Image* image);
    // A picture file of that size (from its header), decoded only when it is first drawn and let
    // go once uploaded (decoded again should another renderer need it): a picture never shown
    // costs nothing. A file that then fails to decode draws nothing, with a log line.
    static Ref<Texture> createFromFile(const std::string& path, int width, int height);
    // Replaces the pixels with an image of the same size (a repainted canvas); false otherwise.
    bool update(Image* image);

    int width() const { return width_; }
    int height() const { return height_; }
    // The pixels kept beside the GPU copy; null for a picture from a file (its copy is the GPU one).
    Image* image() const { return image_.get(); }
    // The picture has no pixel that is not fully opaque (Image::isOpaque when made or updated).
    bool isOpaque() const { return opaque_; }
    // The part of the picture (normalised, 0,0 = top-left) outside of which every sample is fully
    // transparent, filtering included; the whole picture until its pixels have been seen.
    Rect visibleUv() const { return visibleUv_; }

    // The SDL texture for this renderer, uploading first when needed; null when the upload fails.
    SDL_Texture* handle(Renderer& renderer);

    // Textures go to the renderer as they are made (the default) or at their first draw. A run
    // that draws only for captures (headless) uses the second: most pictures then never need a
    // renderer copy beside their image.
    static void setUploadOnFirstDraw(bool lazy);

    bool init(Image* image);
    bool init(const std::string& path, int width, int height);
    ~Texture() override;

private:
    bool fitsRenderer();
    bool upload(Renderer& renderer);
    bool pixelsAtHand();
    void takeLooks(const Image& image);
    void drop();

    Ref<Image> image_;
    std::string sourceFile_;
    int width_ = 0, height_ = 0;
    SDL_Texture* sdl_ = nullptr;
    uint64_t rendererId_ = 0;
    bool failed_ = false;
    bool opaque_ = false;
    Rect visibleUv_{0, 0, 1, 1};
};

} // namespace engine
