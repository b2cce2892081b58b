#pragma once

#include "engine/base/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A picture in memory: RGBA8888 (bytes R, G, B, A), straight alpha, top row first.
class Image : public Object {
public:
    static constexpr int kMaxSide = 8192; // larger pictures are refused (decompression bombs)
    // Picture files: the size the decoder reads from the header is checked against these before
    // any pixel is decoded.
    static constexpr int kMaxFileSide = 4096;
    static constexpr int64_t kMaxFilePixels = 16 << 20;
    static constexpr size_t kMaxFileBytes = 64u << 20;

    // A transparent picture of the given size; null for a size outside 1..kMaxSide.
    static Ref<Image> create(int width, int height);
    // Decodes a PNG or JPEG file, told apart by content, never by name. Null, with a log line, for
    // any other format, a broken file, or a header that claims more than the limits above.
    static Ref<Image> load(const std::string& path);
    // The size a PNG or JPEG file's header gives, checked as load() checks it, without decoding:
    // false, with a log line, where load() would refuse the file before decoding.
    static bool readSize(const std::string& path, int& width, int& height);
    static Ref<Image> decode(const uint8_t* data, size_t size);
    // Writes PNG (with alpha) or JPEG, chosen by the path's extension; false with a log line on failure.
    bool save(const std::string& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    size_t byteLength() const { return pixels_.size(); }
    // Bumped by whoever changes the pixels, so textures know when to refresh.
    uint64_t revision() const { return revision_; }
    void touch() { ++revision_, opaque_ = false, visible_ = {0, 0, width_, height_}; }
    // Every alpha 255, as found when the picture was decoded (such a picture can be drawn without
    // blending); touch() forgets it, since the pixels may have changed.
    bool isOpaque() const { return opaque_; }
    // The smallest box of pixels holding every alpha above 0, as found at decode (the whole picture
    // otherwise, and after touch()): drawing the picture changes nothing outside it.
    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
    };
    Box visibleBox() const { return visible_; }

    bool init(int width, int height);

private:
    static Ref<Image> decodeChecked(const uint8_t* data, size_t size, const std::string& what);
    void findVisibleBox();

    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t revision_ = 0;
    bool opaque_ = false;
    Box visible_;
};

} // namespace engine
