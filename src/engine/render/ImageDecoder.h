#pragma once

#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// PNG and JPEG decoding with the formats' own libraries. The size is taken from the decoder's
// header read and checked against Image's file limits before a single pixel is decoded, so what
// is checked and what is decoded can never disagree about how large the picture is.
class ImageDecoder {
public:
    // Null with `why` for a broken file or a size over the limits.
    static Ref<Image> png(const uint8_t* data, size_t size, std::string& why);
    static Ref<Image> jpeg(const uint8_t* data, size_t size, std::string& why);
    // The size from the same header read, without decoding a pixel; false with `why` as above.
    static bool pngSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height,
                        std::string& why);
    static bool jpegSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height,
                         std::string& why);

    // The limits every picture file is held to: at most kMaxFileSide a side and kMaxFilePixels.
    static bool sizeAllowed(uint32_t width, uint32_t height, std::string& why);

    // Progressive JPEGs may hold any number of scans, each a pass over the whole picture: a small
    // file of thousands of empty scans would keep the decoder busy for minutes.
    static constexpr int kMaxJpegScans = 500;
};

} // namespace engine
