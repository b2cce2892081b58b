// Includes run only downward through the source tree:
//   web > desktop, jni > game > scenes, promo, privacy > app, paint > host > engine
// A file may include its own level and any level below it, never one above. The engine includes
// only itself. The build enforces the same order (cmake/Layers.cmake: an include the libraries'
// links do not allow is not found); this test says which file and line broke it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The level of a path under src/ ("scenes/mask/TeskDropView.h"), or -1 for a folder the rule
// does not know (which fails the test, so a new folder gets a place in the order).
int levelOf(const std::string& path)
{
    static const std::vector<std::pair<std::string, int>> levels = {
        {"engine/", 0},  {"host/", 1}, {"app/", 2},     {"paint/", 2}, {"scenes/", 3}, {"promo/", 3},
        {"privacy/", 3}, {"game/", 4}, {"desktop/", 5}, {"jni/", 5},   {"web/", 6}, // the browser program
                                                                                    // runs the desktop
                                                                                    // program on a page
    };
    for (const auto& [prefix, level] : levels)
        if (path.rfind(prefix, 0) == 0) return level;
    return -1;
}

struct Include {
    std::string file;
    std::string target;
    int line;
};

std::vector<Include> projectIncludes(const fs::path& src)
{
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::string file = fs::relative(entry.path(), src).generic_string();
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch m;
            // Includes without a folder are the file's own neighbours or a library's.
            if (std::regex_search(text, m, include) && m[1].str().find('/') != std::string::npos)
                found.push_back({file, m[1].str(), line});
        }
    }
    return found;
}

} // namespace

TEST(IncludeDirection, EveryIncludeRunsDownward)
{
    std::vector<Include> includes = projectIncludes(fs::path(GP_SOURCE_DIR) / "src");
    ASSERT_GT(includes.size(), 100u) << "the source tree was not found";
    for (const Include& inc : includes) {
        int from = levelOf(inc.file);
        int to = levelOf(inc.target);
        EXPECT_NE(from, -1) << inc.file << " is in a folder with no place in the include order";
        EXPECT_NE(to, -1) << inc.file << ":" << inc.line << " includes " << inc.target
                          << ", which has no place in the include order";
        EXPECT_LE(to, from) << inc.file << ":" << inc.line << " includes " << inc.target << " from above";
    }
}

TEST(IncludeDirection, TheRuleCatchesAnUpwardInclude)
{
    EXPECT_GT(levelOf("scenes/flow/MapView.h"), levelOf("app/TeskData.h"));
    EXPECT_GT(levelOf("app/TeskData.h"), levelOf("host/HostBridge.h"));
    EXPECT_GT(levelOf("game/GameAssembly.h"), levelOf("privacy/YinSiView.h"));
    EXPECT_EQ(levelOf("tools/x.h"), -1);
}
