#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

struct png_struct_def;
struct png_info_def;

namespace engine {

// Writes an RGBA picture to a PNG file a band of rows at a time, so a frame read back from the
// GPU is never held whole in memory on its way to the file.
class PngRowWriter {
public:
    // Fills `rows` rows from row `y` (width x 4 bytes each, top first) into the buffer given.
    using RowSource = std::function<bool(int y, int rows, uint8_t* rgba)>;
    // Writes the whole file, asking `source` for one band of rows after another; false (logged) if
    // the source or the file fails. A band is about kBandBytes.
    static bool write(const std::string& path, int width, int height, const RowSource& source);
    // The paths write() is for: ".png", in any case.
    static bool isPngPath(const std::string& path);
    static constexpr int kBandBytes = 192 * 1024;

    PngRowWriter() = default;
    ~PngRowWriter();
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    // False (logged) when the file cannot be made.
    bool open(const std::string& path, int width, int height);
    // `rows` rows of width x 4 bytes, top first; false (logged) once anything failed.
    bool write(const uint8_t* rgba, int rows);
    // Ends the file; false (logged, and the partial file removed) unless every row was written.
    bool finish();

private:
    bool writeRows(const uint8_t* rgba, int rows);
    bool writeEnd();
    void fail(const char* what);
    void close();

    std::string path_;
    std::FILE* file_ = nullptr;
    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
    int width_ = 0, height_ = 0, written_ = 0;
    bool failed_ = false;
};

} // namespace engine
