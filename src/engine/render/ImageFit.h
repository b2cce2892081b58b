#pragma once

#include "engine/base/Object.h"
#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Pictures wanted at a bounded size (icons from a server, say) decoded straight to that size: the
// rows are averaged into the smaller picture as they come out of the decoder, so a large picture
// never exists at full size in memory, not even for a moment.
class ImageFit {
public:
    struct Extent {
        int width = 0, height = 0;
    };

    // A decoded picture as plain data, free of reference counting, so that it can be made on any
    // thread and handed whole to the main thread, which makes the Image.
    struct Pixels {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba; // RGBA8888, straight alpha, top row first; empty when refused
        std::string refusal;       // the log line saying why, when refused
    };

    // The size of a width x height picture shrunk, keeping its aspect, to fit within maxWidth x
    // maxHeight (each side at least 1); the size itself when it already fits. Never enlarges.
    static Extent fitWithin(int width, int height, int maxWidth, int maxHeight);

    // Decodes a PNG or JPEG (told apart by content) to at most maxWidth x maxHeight, each pixel the
    // average of the pixels it covers (weighted by their alpha). The size limits of Image::decode
    // apply to the picture the file holds, as the decoder's own header read gives it. Null, with a
    // log line, for a file that is refused or broken, or that is not PNG or JPEG (in the words of
    // Image::decode).
    static Ref<Image> decode(const uint8_t* data, size_t size, int maxWidth, int maxHeight);
    // The same decode, safe on any thread: it touches no shared state and writes no log line (the
    // refusal travels with the result, for toImage to log).
    static Pixels decodePixels(const uint8_t* data, size_t size, int maxWidth, int maxHeight);
    // The picture of decoded pixels; null, with the refusal's log line, for a refused one.
    static Ref<Image> toImage(const Pixels& pixels);
};

} // namespace engine
