#pragma once

#include "Canvas.h"
#include "Layout.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace assetgen {

// The asset root being written: every file goes through here so that the manifest lists it.
// Safe to use from several maker threads at once.
class Pack {
public:
    explicit Pack(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // `name` is the path under the root ("common/hei.png").
    void picture(const std::string& name, const Canvas& canvas);
    void layout(const std::string& name, const Layout& layout);
    void particle(const std::string& name, const std::string& json);
    // Mono samples in -1..1 at `rate` Hz, encoded as MP3.
    void sound(const std::string& name, const std::vector<float>& samples, int rate, int kbps);

    // Writes manifest.json (sorted by name); false if any file failed.
    bool finish();
    bool ok() const;

private:
    struct Entry {
        std::string kind;
        size_t bytes = 0;
        int width = 0, height = 0;
    };
    bool writeBytes(const std::string& name, const std::string& bytes);
    void record(const std::string& name, Entry e);
    void fail(const std::string& name, const std::string& why);

    std::filesystem::path root_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    bool ok_ = true;
};

} // namespace assetgen
