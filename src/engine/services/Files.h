#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Where asset files are found. Names are looked up under the asset root first, then under each
// search path (relative to the root) in the order they were added; the first hit wins.
// Names come from layout files, so a name that climbs out of the root with ".." is refused.
class Files {
public:
    static Files& get();

    Files();

    void setAssetRoot(std::string path);
    const std::string& assetRoot() const { return root_; }
    // "assets" next to the executable when that folder exists, otherwise `fallback`
    // (the build tree's assets folder, known to the caller at compile time).
    void useDefaultAssetRoot(const std::string& fallback);
    static std::string executableDir();

    // Appends at the end of the list; a name already in the list is not added twice.
    void addSearchPath(const std::string& name);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    void clearSearchPaths() { searchPaths_.clear(); }

    // Full path of the first match, or "" with one log line (tag "Files").
    std::string resolve(const std::string& name) const;
    // Same lookup without the log line.
    bool exists(const std::string& name) const;
    // The whole file; empty with a log line when it is missing or unreadable.
    std::vector<uint8_t> readBytes(const std::string& name) const;

private:
    std::string find(const std::string& name, bool logMisses) const;

    std::string root_;
    std::vector<std::string> searchPaths_;
};

} // namespace engine
