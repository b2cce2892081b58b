#pragma once

// Shared by the fuzz targets: a quiet log and a private folder for files a target must write.
#include "engine/base/Log.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fuzz {

// Log lines are formatted (that code runs too) and dropped: printing them would slow fuzzing down.
inline void quietLog()
{
    engine::log::setSink([](engine::log::Level, const std::string&, const std::string&) {});
}

// A folder of this process's own, made once, under /dev/shm when there is one (writes stay in memory).
inline const std::string& scratchDir()
{
    // Never destroyed: the removal at exit runs after the destructors of other statics.
    static const std::string* dir = [] {
        std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::filesystem::path d = base / ("gp-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchDir(), ec);
        });
        return new std::string(d.string());
    }();
    return *dir;
}

inline std::string text(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzz
