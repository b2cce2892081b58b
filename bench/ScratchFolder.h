#pragma once

// A folder under the system's temporary folder for a benchmark's files, made on first use and
// removed with everything in it when the program ends.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

inline std::filesystem::path scratchFolder(const std::string& name)
{
    struct Folders {
        std::vector<std::filesystem::path> made;
        ~Folders()
        {
            for (const auto& dir : made) {
                std::error_code ec;
                std::filesystem::remove_all(dir, ec);
            }
        }
    };
    static Folders folders;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    bool known = false;
    for (const auto& made : folders.made)
        known = known || made == dir;
    if (!known) folders.made.push_back(dir);
    return dir;
}

} // namespace bench
