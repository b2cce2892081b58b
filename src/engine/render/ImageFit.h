#pragma once

#include "engine/base/Object.h"
#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>

namespace engine {

// Pictures wanted at a bounded size (icons from a server, say) decoded straight to that size: the
// rows are averaged into the smaller picture as they come out of the decoder, so a large picture
// never exists at full size in memory, not even for a moment.
class ImageFit {
public:
    struct Extent {
        int width = 0, height = 0;
    };

    // The size of a width x height picture shrunk, keeping its aspect, to fit within maxWidth x
    // maxHeight (each side at least 1); the size itself when it already fits. Never enlarges.
    static Extent fitWithin(int width, int height, int maxWidth, int maxHeight);

    // Decodes a PNG or JPEG (told apart by content) to at most maxWidth x maxHeight, each pixel the
    // average of the pixels it covers (weighted by their alpha). The size limits of Image::decode
    // apply to the picture the file holds, as the decoder's own header read gives it. Null, with a
    // log line, for a file that is refused or broken; anything that is not PNG or JPEG goes to
    // Image::decode, which refuses it.
    static Ref<Image> decode(const uint8_t* data, size_t size, int maxWidth, int maxHeight);
};

} // namespace engine
