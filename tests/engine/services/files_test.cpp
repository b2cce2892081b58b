/*
 * Tests how Files turns an asset name into a path, reads bytes and picks its root. A table of
 * lookups runs against a fresh folder per case, with each row listing the files to create, the
 * name asked for and the path expected. The rules it pins down are root first, then search paths
 * in list order, with the first match winning and ".." refused even where it would stay inside. A
 * failed resolve logs one line, while exists stays silent.
 */
#include "ServiceTestSupport.h"

#include "engine/services/Files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

using engine::Files;
using services_test::LogCapture;
using services_test::TempDir;

namespace {

// "{tmp}" in a case stands for the temp folder; the asset root is "{tmp}/assets".
std::string expand(std::string text, const std::string& tmp)
{
    const std::string token = "{tmp}";
    // Searches from the start after each replacement, so the replacement itself must not contain
    // the token or the loop would not end. Text without the token comes back unchanged.
    for (size_t at; (at = text.find(token)) != std::string::npos;)
        text.replace(at, token.size(), tmp);
    return text;
}

// One lookup: the tree to build, the name to ask for and the path to expect. An empty expected
// path also means that one log line is due.
struct LookupCase {
    const char* label;
    std::vector<std::string> searchPaths;
    std::vector<std::string> present; // files under {tmp}; a trailing "/" makes a folder
    std::string asked;
    std::string expected; // "" when nothing may be found
};

const std::vector<std::string> kGamePaths = {"common", "sound", "particle"};

// In "common before sound" both folders hold x.mp3 and the earlier list entry wins; "order follows
// the list" reverses the list and gets the other file. The lookup is therefore tied to the list,
// not to folder names or creation order.
const LookupCase kLookups[] = {
    {"root itself", kGamePaths, {"assets/a.png"}, "a.png", "{tmp}/assets/a.png"},
    {"root before search paths",
     kGamePaths,
     {"assets/a.png", "assets/common/a.png"},
     "a.png",
     "{tmp}/assets/a.png"},
    {"common before sound",
     kGamePaths,
     {"assets/sound/x.mp3", "assets/common/x.mp3"},
     "x.mp3",
     "{tmp}/assets/common/x.mp3"},
    {"sound when only there", kGamePaths, {"assets/sound/x.mp3"}, "x.mp3", "{tmp}/assets/sound/x.mp3"},
    {"last search path",
     kGamePaths,
     {"assets/particle/star.plist"},
     "star.plist",
     "{tmp}/assets/particle/star.plist"},
    {"order follows the list",
     {"sound", "common"},
     {"assets/sound/x.mp3", "assets/common/x.mp3"},
     "x.mp3",
     "{tmp}/assets/sound/x.mp3"},
    {"sub-folder inside a search path",
     kGamePaths,
     {"assets/common/ui/btn.png"},
     "ui/btn.png",
     "{tmp}/assets/common/ui/btn.png"},
    {"name with its folder",
     kGamePaths,
     {"assets/sound/bg.mp3"},
     "sound/bg.mp3",
     "{tmp}/assets/sound/bg.mp3"},
    {"folder not in the list", kGamePaths, {"assets/extra/a.png"}, "a.png", ""},
    {"missing", kGamePaths, {"assets/common/b.png"}, "a.png", ""},
    {"a folder is not a file", kGamePaths, {"assets/common/a.png/"}, "a.png", ""},
    {"empty name", kGamePaths, {"assets/a.png"}, "", ""},
    {"absolute path as it is",
     kGamePaths,
     {"elsewhere/z.png"},
     "{tmp}/elsewhere/z.png",
     "{tmp}/elsewhere/z.png"},
    {"absolute path missing", kGamePaths, {}, "{tmp}/elsewhere/z.png", ""},
    {"dot-dot out of the root", kGamePaths, {"secret.txt"}, "../secret.txt", ""},
    {"dot-dot out of a search path", kGamePaths, {"assets/secret.txt"}, "../secret.txt", ""},
    {"dot-dot that would stay inside", kGamePaths, {"assets/a.png"}, "common/../a.png", ""},
};

class FilesLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(FilesLookup, FindsTheFirstMatchOrLogsOnce)
{
    const LookupCase& c = GetParam();
    TempDir tmp;
    // Made up front because some rows put nothing under the root, yet the root itself should
    // exist.
    std::filesystem::create_directories(tmp / "assets");
    for (const auto& f : c.present) {
        // Entries must not be empty, as back() needs at least one character.
        if (f.back() == '/') {
            std::filesystem::create_directories(tmp / f);
        } else {
            tmp.write(f, f);
        }
    }
    // A local object, so the process-wide Files is left alone.
    Files files;
    files.setAssetRoot(tmp / "assets");
    for (const auto& p : c.searchPaths)
        files.addSearchPath(p);

    // Starts after the setup, so only the lookups below are counted.
    LogCapture logs;
    std::string asked = expand(c.asked, tmp.path());
    std::string expected = expand(c.expected, tmp.path());
    EXPECT_EQ(files.resolve(asked), expected);
    // The exact count rules out one line per folder tried: a miss across the root and three search
    // paths still logs once.
    EXPECT_EQ(logs.count("Files"), expected.empty() ? 1u : 0u);
    EXPECT_EQ(files.exists(asked), !expected.empty());
    // Counts lines under every tag, and the total has not moved since resolve.
    EXPECT_EQ(logs.lines().size(), expected.empty() ? 1u : 0u) << "exists() must not log";
}

// The CTest name carries the printed case: its label, never the bytes of the record.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.label; }

// GoogleTest accepts only letters, digits and underscores in these names, so "dot-dot out of the
// root" becomes "dot_dot_out_of_the_root". Labels must stay distinct after this replacement.
INSTANTIATE_TEST_SUITE_P(Table, FilesLookup, ::testing::ValuesIn(kLookups), [](const auto& info) {
    std::string name = info.param.label;
    for (char& ch : name) {
        // The cast is needed because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

TEST(Files, ReadBytesGivesTheWholeFileOrEmptyWithOneLine)
{
    TempDir tmp;
    // The explicit length keeps the embedded zero byte; without it the string would end after
    // "bin".
    std::string content("bin\0ary\xff", 8);
    tmp.write("assets/common/data.bin", content);
    Files files;
    files.setAssetRoot(tmp / "assets");
    files.addSearchPath("common");

    std::vector<uint8_t> bytes = files.readBytes("data.bin");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);

    LogCapture logs;
    EXPECT_TRUE(files.readBytes("nothing.bin").empty());
    // This path leads back to a file that exists, yet it is refused for its "..".
    EXPECT_TRUE(files.readBytes("../assets/common/data.bin").empty());
    EXPECT_EQ(logs.count("Files"), 2u);
}

TEST(Files, SearchPathsAreAppendedOnceAndNeverOutsideTheRoot)
{
    Files files;
    LogCapture logs;
    files.addSearchPath("common");
    files.addSearchPath("sound");
    files.addSearchPath("common");
    files.addSearchPath("../up");
    EXPECT_EQ(files.searchPaths(), (std::vector<std::string>{"common", "sound"}));
    // The single line is for "../up"; adding "common" again is dropped quietly.
    EXPECT_EQ(logs.count("Files"), 1u);
}

TEST(Files, DefaultRootPrefersAssetsNextToTheExecutable)
{
    Files files;
    std::filesystem::path beside = std::filesystem::path(Files::executableDir()) / "assets";
    // Fatal, because the test creates this folder and removes it at the end; one that was already
    // there would spoil the first check.
    ASSERT_FALSE(std::filesystem::exists(beside)) << "the test needs " << beside << " absent";
    files.useDefaultAssetRoot("/build/tree/assets");
    EXPECT_EQ(files.assetRoot(), "/build/tree/assets");

    std::filesystem::create_directory(beside);
    files.useDefaultAssetRoot("/build/tree/assets");
    EXPECT_EQ(files.assetRoot(), beside.string());
    // Leaves the place as it was found, so the check above holds on the next run.
    std::filesystem::remove(beside);
}

} // namespace
