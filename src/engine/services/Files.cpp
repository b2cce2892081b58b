/*
 * Turns asset names into paths on disk and reads whole files. Resolving, existence checks and
 * reading share one search, which tries the asset root and then the search paths in order; the
 * callers differ only in whether a miss is logged. The constructor sets a root, so lookups work
 * before any setup call.
 */
#include "engine/services/Files.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Compares whole path components, so "a..b/c" passes while "a/../b" is refused even though it
// would end up inside the root.
bool climbsOut(const std::string& name)
{
    fs::path p(name);
    return std::any_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
}

bool isFile(const fs::path& p)
{
    // The error_code overload keeps a failing lookup from throwing; it simply counts as "not a
    // file".
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

} // namespace

Files& Files::get()
{
    static Files files;
    return files;
}

Files::Files() { useDefaultAssetRoot("assets"); }

std::string Files::executableDir()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // An empty answer makes useDefaultAssetRoot take its fallback.
    if (ec) return {};
    return exe.parent_path().string();
}

void Files::useDefaultAssetRoot(const std::string& fallback)
{
    std::error_code ec;
    std::string dir = executableDir();
    fs::path beside = fs::path(dir) / "assets";
    // Without the empty check, "assets" would be tested relative to the working directory.
    if (!dir.empty() && fs::is_directory(beside, ec)) {
        setAssetRoot(beside.string());
    } else {
        setAssetRoot(fallback);
    }
}

void Files::setAssetRoot(std::string path)
{
    // Made absolute once, here: a resolved name is then a full path that resolves to itself, so
    // code that looks a resolved name up again does not find "root/root/name".
    std::error_code ec;
    fs::path absolute = path.empty() ? fs::path() : fs::absolute(path, ec);
    // An empty or unconvertible path is kept as given. Normalising is purely textual:
    // "/a/b/../assets" becomes "/a/assets".
    root_ = ec || absolute.empty() ? std::move(path) : absolute.lexically_normal().string();
}

void Files::addSearchPath(const std::string& name)
{
    if (climbsOut(name)) {
        log::warn("Files", "search path \"%s\" leaves the asset root; ignored", name.c_str());
        return;
    }
    if (std::find(searchPaths_.begin(), searchPaths_.end(), name) != searchPaths_.end()) return;
    searchPaths_.push_back(name);
}

std::string Files::find(const std::string& name, bool logMisses) const
{
    if (name.empty()) {
        if (logMisses) log::warn("Files", "empty file name");
        return {};
    }
    fs::path asked(name);
    // An absolute name skips the root and the search paths, which lets a path returned by
    // resolve() be passed in again.
    if (asked.is_absolute()) {
        if (isFile(asked)) return name;
        if (logMisses) log::warn("Files", "not found: %s", name.c_str());
        return {};
    }
    if (climbsOut(name)) {
        if (logMisses) log::warn("Files", "refused \"%s\": leaves the asset root", name.c_str());
        return {};
    }
    fs::path root(root_);
    if (isFile(root / asked)) return (root / asked).string();
    for (const auto& dir : searchPaths_) {
        // Root "/g/assets", search path "ui" and name "a.png" give "/g/assets/ui/a.png".
        fs::path candidate = root / dir / asked;
        if (isFile(candidate)) return candidate.string();
    }
    if (logMisses) log::warn("Files", "not found: %s", name.c_str());
    return {};
}

std::string Files::resolve(const std::string& name) const { return find(name, true); }

bool Files::exists(const std::string& name) const { return !find(name, false).empty(); }

std::vector<uint8_t> Files::readBytes(const std::string& name) const
{
    std::string path = resolve(name);
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::warn("Files", "cannot open %s", path.c_str());
        return {};
    }
    // An empty file also yields an empty vector, but without a log line.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        log::warn("Files", "cannot read %s", path.c_str());
        return {};
    }
    return bytes;
}

} // namespace engine
