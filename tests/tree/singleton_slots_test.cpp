// Every getInstance() of the game keeps its instance in a Singleton<T> slot, the one kind of slot
// the reset at a run's start knows without a list. A singleton kept any other way (a static
// pointer, a static holder) would carry one run's state into the next.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Definition {
    std::string where; // file:line
    std::string body;
};

// The body of the function whose definition starts at `from`: up to the brace that closes it.
std::string bodyFrom(const std::string& text, size_t from)
{
    size_t open = text.find('{', from);
    if (open == std::string::npos) return {};
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) return text.substr(open, i + 1 - open);
    }
    return text.substr(open);
}

std::vector<Definition> getInstanceDefinitions(const fs::path& src)
{
    static const std::regex definition(R"(\w+\s*\*\s*\w+::getInstance\(\)\s*\{?)");
    std::vector<Definition> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        for (auto it = std::sregex_iterator(text.begin(), text.end(), definition);
             it != std::sregex_iterator(); ++it) {
            size_t at = static_cast<size_t>(it->position());
            int line =
                1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
            found.push_back({fs::relative(entry.path(), src).generic_string() + ":" + std::to_string(line),
                             bodyFrom(text, at)});
        }
    }
    return found;
}

} // namespace

TEST(SingletonSlots, EveryGetInstanceKeepsItsInstanceInASingletonSlot)
{
    std::vector<Definition> definitions = getInstanceDefinitions(fs::path(GP_SOURCE_DIR) / "src");
    ASSERT_GE(definitions.size(), 10u) << "the game's getInstance() definitions were not found";
    for (const Definition& d : definitions) {
        EXPECT_NE(d.body.find("Singleton<"), std::string::npos)
            << d.where << ": getInstance() keeps its instance outside a Singleton<T> slot, so the reset "
            << "at a run's start cannot end it";
        EXPECT_EQ(d.body.find("static "), std::string::npos) << d.where << ": a static inside getInstance()";
    }
}
