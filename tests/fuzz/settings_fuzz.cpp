// Any bytes as the settings file: loading never fails hard, and a value saved over whatever was
// there reads back in the next session.
#include "FuzzSupport.h"

#include "engine/services/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = [] {
        fuzz::quietLog();
        return fuzz::scratchDir() + "/settings";
    }();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/settings.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Settings first(dir);
    first.getBool("yinsi_agree");
    first.getString("name");
    if (!first.setInt("fuzz_marker", 12345)) std::abort();
    Settings second(dir);
    if (second.getInt("fuzz_marker") != 12345) std::abort();
    return 0;
}
