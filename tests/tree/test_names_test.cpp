// Parameterised tests show their case in CTest's names. A case type without a PrintTo (or a name
// generator) is shown as its raw bytes, "12-byte object <00-00 48-42 ...>": unreadable, and it
// changes from run to run wherever the record has padding.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// What the suite lists with --gtest_list_tests, or "" when it cannot be run.
std::string listedTests(const fs::path& program)
{
    std::string command = "'" + program.string() + "' --gtest_list_tests 2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    ::pclose(pipe);
    return out;
}

} // namespace

TEST(TestNames, NoParameterisedCaseIsNamedByItsBytes)
{
    int suites = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(GP_BINARY_DIR) / "tests")) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.size() < 6 || name.compare(name.size() - 6, 6, "_tests") != 0)
            continue;
        ++suites;
        const std::string listed = listedTests(entry.path());
        EXPECT_FALSE(listed.empty()) << name << " lists no tests";
        for (size_t at = listed.find("-byte object"); at != std::string::npos;
             at = listed.find("-byte object", at + 1)) {
            size_t line = listed.rfind('\n', at);
            ADD_FAILURE() << name << ": a case without a PrintTo: "
                          << listed.substr(line == std::string::npos ? 0 : line + 1, 100);
        }
    }
    EXPECT_GT(suites, 10) << "the test programs were not found";
}
