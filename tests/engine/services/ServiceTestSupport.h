/*
 * Scoped helpers for the service tests, each of which changes something outside the test and
 * undoes it in its destructor. They cover a scratch folder, the engine's log sink and an
 * environment variable. Since the undoing happens at scope exit, the order of declaration decides
 * what is restored first.
 */
#pragma once

#include "engine/base/Log.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

namespace services_test {

// A fresh folder under the system's temp dir, removed with everything in it at the end.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "gp-services-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable buffer that ends in
        // a zero byte.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        path_ = ::mkdtemp(buf.data()) ? buf.data() : "";
    }
    ~TempDir()
    {
        std::error_code ec;
        // The error_code form reports failure without throwing, which matters in a destructor. An
        // empty path means no folder was made, so there is nothing to remove.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const
    {
        return (std::filesystem::path(path_) / rel).string();
    }

    // Writes `content` at `rel`, making the folders on the way.
    std::string write(const std::string& rel, const std::string& content) const
    {
        std::filesystem::path p = std::filesystem::path(path_) / rel;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the content is flushed
        // before the path is returned.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

private:
    std::string path_;
};

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads raw characters, whitespace included; a file that cannot be opened gives an empty
    // string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Collects log lines for the lifetime of the object.
class LogCapture {
public:
    LogCapture()
    {
        // The sink holds this object's address, hence the deleted copies. The previous sink is not
        // saved, so captures are not meant to be nested.
        engine::log::setSink([this](engine::log::Level, const std::string& tag, const std::string& message) {
            lines_.emplace_back(tag, message);
        });
    }
    ~LogCapture() { engine::log::resetSink(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    size_t count(const std::string& tag) const
    {
        size_t n = 0;
        for (const auto& line : lines_)
            n += line.first == tag;
        return n;
    }
    const std::vector<std::pair<std::string, std::string>>& lines() const { return lines_; }

private:
    std::vector<std::pair<std::string, std::string>> lines_;
};

// Sets an environment variable for the lifetime of the object (unset when value is null).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // Copied before the variable changes, since setenv may invalidate the pointer from getenv.
        if (const char* old = ::getenv(name)) old_ = old, hadOld_ = true;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { hadOld_ ? ::setenv(name_.c_str(), old_.c_str(), 1) : ::unsetenv(name_.c_str()); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    // Tells a variable that was set but empty from one that was not set at all.
    bool hadOld_ = false;
};

} // namespace services_test
