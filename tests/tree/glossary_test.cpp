// docs/glossary.md gives every type of the game's code its English meaning and its folder. The
// types counted are the classes, structs and enums declared at namespace scope (at the start of a
// line) in the headers of the game's folders; the engine's and the programs' own classes have
// plain English names and are left out. The glossary's rows are the table rows of its
// "Classes and types" section: | `Name` | folder | meaning |.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kGameFolders = {"app", "host", "paint", "scenes", "promo", "privacy", "game"};

struct Declared {
    std::string name;
    std::string kind;   // "class", "struct" or "enum"
    std::string folder; // "scenes/mask"
    std::string header; // "src/scenes/mask/MaskToolView.h"
};

// The type a header line declares at namespace scope, or nothing for any other line (a forward
// declaration, a nested type, which is indented, or code).
std::optional<Declared> declaredOn(const std::string& line)
{
    static const std::regex declaration(
        R"(^(?:template\s*<[^>]*>\s*)?(class|struct|enum)(?:\s+class)?\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)(.*)$)");
    std::smatch m;
    if (!std::regex_match(line, m, declaration)) return std::nullopt;
    const std::string rest = m[3].str();
    if (rest.find('{') == std::string::npos && rest.find(';') != std::string::npos) return std::nullopt;
    return Declared{m[2].str(), m[1].str(), "", ""};
}

std::vector<Declared> declaredTypes(const fs::path& src)
{
    std::vector<Declared> found;
    for (const std::string& top : kGameFolders) {
        if (!fs::is_directory(src / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(src / top)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                std::optional<Declared> d = declaredOn(line);
                if (!d) continue;
                d->folder = fs::relative(entry.path().parent_path(), src).generic_string();
                d->header = "src/" + fs::relative(entry.path(), src).generic_string();
                found.push_back(*d);
            }
        }
    }
    return found;
}

// Name -> folder, from the rows of the "Classes and types" section.
std::map<std::string, std::string> glossaryRows(const fs::path& glossary)
{
    static const std::regex row(R"(^\|\s*`([A-Za-z_]\w*)`\s*\|\s*([a-z/]+)\s*\|)");
    std::map<std::string, std::string> rows;
    std::ifstream in(glossary);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Classes and types";
        std::smatch m;
        if (inSection && std::regex_search(line, m, row)) rows[m[1].str()] = m[2].str();
    }
    return rows;
}

} // namespace

TEST(Glossary, TheScanCountsOnlyNamespaceScopeDeclarations)
{
    struct Case {
        const char* line;
        const char* name; // "" for a line that declares nothing
    };
    const Case cases[] = {
        {"class TeskData {", "TeskData"},                           // a class
        {"class MaskToolView : public ToolView {", "MaskToolView"}, // with a base
        {"struct APP_TYPE {", "APP_TYPE"},                          // a struct
        {"enum CURRENTSCENE : int32_t {", "CURRENTSCENE"},          // an enum with a type
        {"enum class ScriptOp {", "ScriptOp"},                      // a scoped enum
        {"template <class T> class Slot {", "Slot"},                // a template
        {"struct TakenIn {};", "TakenIn"},                          // on one line
        {"class TeskDrawManager;", ""},                             // a forward declaration
        {"struct HttpResponse;", ""},                               // another
        {"    struct ListKind;", ""},                               // nested, declared
        {"    struct IconTries {", ""},                             // nested, defined
        {"// class Commented {", ""},                               // a comment
    };
    for (const Case& c : cases) {
        std::optional<Declared> d = declaredOn(c.line);
        EXPECT_EQ(d ? d->name : std::string(), c.name) << c.line;
    }
}

TEST(Glossary, EveryGameTypeHasARowWithItsFolder)
{
    const std::vector<Declared> types = declaredTypes(fs::path(GP_SOURCE_DIR) / "src");
    const std::map<std::string, std::string> rows =
        glossaryRows(fs::path(GP_SOURCE_DIR) / "docs" / "glossary.md");
    ASSERT_GT(types.size(), 50u) << "the source tree was not found";
    ASSERT_GT(rows.size(), 50u) << "docs/glossary.md or its \"Classes and types\" section was not found";
    for (const Declared& d : types) {
        auto row = rows.find(d.name);
        if (row == rows.end()) {
            ADD_FAILURE() << d.kind << " " << d.name << " (" << d.header
                          << ") has no row in docs/glossary.md: add | `" << d.name << "` | " << d.folder
                          << " | what it is | under \"Classes and types\"";
            continue;
        }
        EXPECT_EQ(row->second, d.folder) << "docs/glossary.md puts " << d.name << " in " << row->second
                                         << ", but it is declared in " << d.header;
    }
}

TEST(Glossary, EveryRowNamesATypeThatExists)
{
    const std::vector<Declared> types = declaredTypes(fs::path(GP_SOURCE_DIR) / "src");
    const std::map<std::string, std::string> rows =
        glossaryRows(fs::path(GP_SOURCE_DIR) / "docs" / "glossary.md");
    ASSERT_GT(types.size(), 50u) << "the source tree was not found";
    for (const auto& [name, folder] : rows) {
        bool declared = false;
        for (const Declared& d : types)
            declared = declared || d.name == name;
        EXPECT_TRUE(declared) << "docs/glossary.md has a row for " << name << " (" << folder
                              << "), which no header under src/ declares any more";
    }
}
