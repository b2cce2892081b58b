// Everything that plays by chance draws from the game's one generator (engine/base/Random), which
// the program seeds at start. The C library's generator is never seeded, so a draw from it repeats
// at every launch and ignores --seed; an unseeded device generator cannot be replayed at all.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

TEST(RandomSource, TheGameDrawsOnlyFromItsSeededGenerator)
{
    static const std::regex foreign(R"((^|[^\w:.])(std::)?(s?rand\s*\(|random_device\b))");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(GP_SOURCE_DIR) / "src")) {
        std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            if (text.find("//") != std::string::npos) text.erase(text.find("//"));
            EXPECT_FALSE(std::regex_search(text, foreign))
                << fs::relative(entry.path(), GP_SOURCE_DIR).generic_string() << ":" << line << ": " << text;
        }
    }
    EXPECT_GT(files, 100) << "the source tree was not found";

    // The pattern itself: what it must catch and what it must leave alone.
    for (const char* bad :
         {"int r = std::rand() % n;", "srand(1);", "std::random_device dev;", "x = rand ();"})
        EXPECT_TRUE(std::regex_search(std::string(bad), foreign)) << bad;
    for (const char* fine : {"random::next() % n", "int operand(1);", "brand(x)", "random_.seed(s)"})
        EXPECT_FALSE(std::regex_search(std::string(fine), foreign)) << fine;
}
