/*
 * Checks a store of named settings kept in a JSON file: what it returns, what it leaves on disk
 * and how it copes with damage. Most tests write through one Settings object and read through a
 * second on the same folder, which stands for a restart and proves that the value reached the
 * file. Captured log lines show whether the store reported a problem. The last test forks writers
 * and kills them in mid-loop, then checks that the file still holds one complete value.
 */
#include "ServiceTestSupport.h"

#include "engine/services/Settings.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using engine::Settings;
using services_test::LogCapture;
using services_test::readText;
using services_test::ScopedEnv;
using services_test::TempDir;
namespace fs = std::filesystem;

namespace {

// Directory iteration has no fixed order, so the names are sorted before tests compare them with
// an exact list. That list also shows up any temporary left behind.
std::vector<std::string> filesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Settings, ValuesSurviveARestart)
{
    TempDir tmp;
    {
        Settings s(tmp.path());
        EXPECT_TRUE(s.setBool("yinsi_agree", true));
        EXPECT_TRUE(s.setInt("count", -42));
        // Quotes, a line break and bytes outside ASCII all have to survive the trip through JSON.
        EXPECT_TRUE(s.setString("name", "nail \"salon\"\n\xe6\x8c\x87"));
        EXPECT_TRUE(s.setBool("has_pingfen", false));
    }
    Settings again(tmp.path());
    EXPECT_TRUE(again.getBool("yinsi_agree"));
    EXPECT_EQ(again.getInt("count"), -42);
    EXPECT_EQ(again.getString("name"), "nail \"salon\"\n\xe6\x8c\x87");
    // Asked with a default of true, so a stored false can be told apart from a missing key.
    EXPECT_FALSE(again.getBool("has_pingfen", true));
    EXPECT_TRUE(again.has("has_pingfen"));
    EXPECT_EQ(filesIn(tmp.path()), (std::vector<std::string>{"settings.json"})) << "no temporaries left";
}

TEST(Settings, DefaultsForMissingKeysAndForValuesOfAnotherKind)
{
    TempDir tmp;
    Settings s(tmp.path());
    EXPECT_FALSE(s.getBool("yinsi_agree"));
    EXPECT_TRUE(s.getBool("yinsi_agree", true));
    EXPECT_EQ(s.getInt("n", 7), 7);
    EXPECT_EQ(s.getString("s", "x"), "x");
    EXPECT_FALSE(fs::exists(s.filePath())) << "reading alone writes nothing";

    s.setInt("n", 3);
    LogCapture logs;
    // The stored number 3 is not turned into a bool or a string: each call returns its default and
    // logs one line, which gives the count of 2.
    EXPECT_TRUE(s.getBool("n", true));
    EXPECT_EQ(s.getString("n", "d"), "d");
    EXPECT_EQ(logs.count("Settings"), 2u);
}

TEST(Settings, CreatesAMissingFolder)
{
    TempDir tmp;
    Settings s(tmp / "a/b/c");
    EXPECT_TRUE(s.setBool("yinsi_agree", true));
    EXPECT_TRUE(fs::is_regular_file(tmp / "a/b/c/settings.json"));
}

TEST(Settings, AFolderThatCannotBeMadeKeepsTheValueInMemory)
{
    TempDir tmp;
    // A plain file takes the place of the parent folder, so creating "sub" below it must fail.
    tmp.write("plain-file", "x");
    Settings s(tmp / "plain-file/sub");
    LogCapture logs;
    // The return value tells whether the value was saved, not whether it was accepted: the next
    // line still reads it back from memory.
    EXPECT_FALSE(s.setBool("yinsi_agree", true));
    EXPECT_TRUE(s.getBool("yinsi_agree"));
    EXPECT_EQ(logs.count("Settings"), 1u);

    // Once the way is clear, setting the same value again writes it rather than claiming it is saved.
    fs::remove(tmp / "plain-file");
    EXPECT_TRUE(s.setBool("yinsi_agree", true));
    EXPECT_TRUE(Settings(tmp / "plain-file/sub").getBool("yinsi_agree"));
}

// One kind of damage found at the path of the settings file. Rows with text leave out the pipe
// flag, which then stays false.
struct BadFile {
    const char* label;
    const char* content; // null: a folder (or a named pipe) stands where the file should be
    bool pipe = false;
};

// Nested past any stack: the reader must neither recurse through it nor keep it.
const std::string kDeepFile(200000, '[');
// Well-formed JSON with 64 nested arrays in one member, so it is the depth that gets it rejected,
// not a syntax error.
const std::string kDeepMember = "{\"k\": " + std::string(64, '[') + std::string(64, ']') + "}";
// A valid file, just over the size limit.
const std::string kHugeFile = "{\"yinsi_agree\": true" + std::string(Settings::kMaxFileSize, ' ') + "}";

const BadFile kBadFiles[] = {
    {"deep", kDeepFile.c_str()},
    {"deep member", kDeepMember.c_str()},
    {"huge", kHugeFile.c_str()},
    {"garbage", "\x01\x02 not json at all"},
    {"empty", ""},
    {"array", "[true, 1]"},
    {"truncated", "{\"yinsi_agree\": tr"},
    {"trailing bytes", "{\"yinsi_agree\": true} x"},
    {"string", "\"yinsi_agree\""},
    {"folder", nullptr},
    // Nothing writes into it: an ordinary open would wait for ever.
    {"named pipe", nullptr, true},
};

class SettingsRecovery : public ::testing::TestWithParam<BadFile> {};

// For every row the store must return defaults, log something, move the obstacle to a ".bad-1"
// name and then be able to save again.
TEST_P(SettingsRecovery, GivesDefaultsAndKeepsTheBadFileAside)
{
    const BadFile& c = GetParam();
    TempDir tmp;
    std::string path = tmp / "settings.json";
    if (c.content) {
        tmp.write("settings.json", c.content);
    } else if (c.pipe) {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else {
        fs::create_directory(path);
    }

    LogCapture logs;
    Settings s(tmp.path());
    EXPECT_FALSE(s.getBool("yinsi_agree"));
    EXPECT_GE(logs.count("Settings"), 1u);
    std::string aside = path + ".bad-1";
    ASSERT_TRUE(fs::exists(aside));
    // Contents are compared only for rows that wrote a file; a folder has none, and reading the
    // pipe would block.
    if (c.content) {
        EXPECT_EQ(readText(aside), c.content);
    }

    // Works only if the bad entry was moved out of the way, since the new file takes its old name.
    EXPECT_TRUE(s.setBool("yinsi_agree", true));
    EXPECT_TRUE(Settings(tmp.path()).getBool("yinsi_agree"));
}

// The CTest name carries the printed case: its label, never the bytes of the record.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.label; }

INSTANTIATE_TEST_SUITE_P(Table, SettingsRecovery, ::testing::ValuesIn(kBadFiles), [](const auto& info) {
    std::string name = info.param.label;
    for (char& ch : name) {
        if (ch == ' ') ch = '_';
    }
    return name;
});

TEST(Settings, ASecondBadFileDoesNotReplaceTheFirst)
{
    TempDir tmp;
    tmp.write("settings.json", "first");
    // A short-lived object is enough here: by the end of this line the bad file has been set
    // aside, and the path is free for the second one.
    Settings(tmp.path()).getBool("k");
    tmp.write("settings.json", "second");
    Settings(tmp.path()).getBool("k");
    EXPECT_EQ(readText(tmp / "settings.json.bad-1"), "first");
    EXPECT_EQ(readText(tmp / "settings.json.bad-2"), "second");
}

TEST(Settings, UnknownKindsOfValueAreKeptVerbatimThroughASave)
{
    TempDir tmp;
    // Holds kinds the store has no getter for in this test, such as lists, null, a fraction and a
    // number too large for 32 bits.
    const char* others =
        R"({"ratio": 1.5, "list": [1, {"a": null, "b": [true]}], "big": 9999999999, "none": null,)"
        R"( "nested": {"x": {"y": "z"}}, "yinsi_agree": true})";
    tmp.write("settings.json", others);
    Settings s(tmp.path());
    EXPECT_TRUE(s.getBool("yinsi_agree"));
    // 1.5 is not an integer, so the default comes back instead of a rounded value.
    EXPECT_EQ(s.getInt("ratio", 4), 4);
    EXPECT_TRUE(s.has("list"));
    EXPECT_FALSE(fs::exists(tmp / "settings.json.bad-1"));

    ASSERT_TRUE(s.setInt("level", 3));
    // Both texts are compared as parsed documents, so spacing and the order of members do not
    // matter, while any lost or altered value does.
    rapidjson::Document saved, before;
    saved.Parse(readText(tmp / "settings.json").c_str());
    before.Parse(others);
    before.AddMember("level", 3, before.GetAllocator());
    EXPECT_TRUE(saved == before) << readText(tmp / "settings.json");
    // A value of the store's own kinds replaces one it kept.
    ASSERT_TRUE(s.setString("ratio", "wide"));
    EXPECT_EQ(Settings(tmp.path()).getString("ratio"), "wide");
}

TEST(Settings, ASaveThroughASymlinkReplacesItsTargetAndKeepsTheLink)
{
    TempDir tmp;
    std::string real = tmp.write("real/settings.json", R"({"k": 1})");
    fs::create_directories(tmp / "data");
    // A relative link is resolved from the folder that holds it, here "data", hence the step up.
    fs::create_symlink("../real/settings.json", tmp / "data/settings.json");
    Settings s(tmp / "data");
    EXPECT_EQ(s.getInt("k"), 1);
    ASSERT_TRUE(s.setInt("k", 2));
    // Renaming a new file over the link would replace the link itself, so the save has to work on
    // the path the link leads to.
    EXPECT_TRUE(fs::is_symlink(tmp / "data/settings.json"));
    EXPECT_EQ(Settings(tmp / "real").getInt("k"), 2);
    EXPECT_EQ(filesIn(tmp / "data"), (std::vector<std::string>{"settings.json"}));
    EXPECT_EQ(filesIn(tmp / "real"), (std::vector<std::string>{"settings.json"}));
}

TEST(Settings, ASaveKeepsThePermissionBits)
{
    TempDir tmp;
    std::string path = tmp.write("settings.json", R"({"k": 1})");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(Settings(tmp.path()).setInt("k", 2));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The second round adds group and other bits, including group write, which a common umask of
    // 022 would remove from a newly created file. Restoring the old mode has to bring them back.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read | fs::perms::group_write);
    ASSERT_TRUE(Settings(tmp.path()).setInt("k", 3));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read | fs::perms::group_write);
}

TEST(Settings, RemovesTemporariesOfDeadWritersOnly)
{
    TempDir tmp;
    // Above any pid the kernel hands out (pid_max is at most 2^22).
    tmp.write("settings.json.tmp-999999999-0", "{\"half");
    // Carries the pid of this running process, so it counts as a file still being written and must
    // survive the clean-up.
    std::string mine = "settings.json.tmp-" + std::to_string(::getpid()) + "-77";
    tmp.write(mine, "{");
    tmp.write("settings.json", R"({"k": 1})");
    EXPECT_EQ(Settings(tmp.path()).getInt("k"), 1);
    EXPECT_EQ(filesIn(tmp.path()), (std::vector<std::string>{"settings.json", mine}));
}

TEST(Settings, SetDataDirSwitchesFiles)
{
    TempDir a, b;
    Settings s(a.path());
    s.setInt("k", 1);
    s.setDataDir(b.path());
    // The value from the first folder must not carry over: the key is missing in the second, so
    // the default of 0 comes back.
    EXPECT_EQ(s.getInt("k"), 0);
    s.setInt("k", 2);
    s.setDataDir(a.path());
    EXPECT_EQ(s.getInt("k"), 1);
    EXPECT_EQ(s.dataDir(), a.path());
}

// Values for the two environment variables, where null means unset, and the folder expected from
// them.
struct DirCase {
    const char* xdg;
    const char* home;
    const char* expected;
};

// XDG_CONFIG_HOME is used only when it is an absolute path; unset, empty and relative values fall
// back to ".config" in the home folder.
TEST(Settings, DefaultFolderFollowsXdg)
{
    const DirCase cases[] = {
        {"/x/config", "/h", "/x/config/glimmerparlour"},
        {nullptr, "/h", "/h/.config/glimmerparlour"},
        {"", "/h", "/h/.config/glimmerparlour"},
        {"relative/cfg", "/h", "/h/.config/glimmerparlour"},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Settings::defaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

// The value carries its own check: "<n>:" then a run of letters whose length and letter follow n,
// so a torn or mixed write cannot pass for a real one. Sizes up to ~20 KB span many disk blocks.
std::string payloadFor(long n)
{
    // For n = 1000000 the remainder by 2903 is 1368, so 9576 letters follow the colon, and the
    // remainder by 26 is 14, which gives 'o'. The longest run is 2902 * 7 = 20314 letters.
    return std::to_string(n) + ":" +
           std::string(static_cast<size_t>(n % 2903) * 7, static_cast<char>('a' + n % 26));
}

// Reads the number before the colon, builds the payload again from it and compares the whole text.
// A missing colon or any difference gives -1, which is below every real number.
long checkedNumber(const std::string& payload)
{
    size_t colon = payload.find(':');
    if (colon == std::string::npos) return -1;
    long n = std::strtol(payload.c_str(), nullptr, 10);
    return payload == payloadFor(n) ? n : -1;
}

// Body of the child process. It saves rising numbers until it is killed and sends one byte after
// the first save, so the parent knows that a value from this round is on disk.
[[noreturn]] void writeForever(const std::string& dir, long first, int readyFd)
{
    Settings s(dir);
    for (long n = first;; ++n) {
        s.setString("payload", payloadFor(n));
        if (n == first) {
            char ready = 1;
            // Uses _exit so that the forked child does not run the exit handlers it inherited from
            // the test program.
            if (::write(readyFd, &ready, 1) != 1) ::_exit(2);
        }
    }
}

TEST(SettingsCrash, AWriterKilledAtAnyMomentLeavesAValidFile)
{
    TempDir tmp;
    // Puts a valid file in place first, so the killed writers replace existing content and do not
    // only create it.
    ASSERT_TRUE(Settings(tmp.path()).setString("payload", payloadFor(0)));
    std::mt19937 random(20261223); // fixed: a failure can be replayed
    std::uniform_int_distribution<long> delayUs(0, 3000);
    long last = 0;
    long writes = 0;
    const int rounds = 200;
    for (int round = 1; round <= rounds; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // Each round has its own range, round 3 starting at 3000000, so a value left from an
        // earlier round is smaller than first and gets noticed.
        long first = round * 1000000L;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            writeForever(tmp.path(), first, ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end by now, so if the child dies early the read
        // returns 0 instead of blocking for ever.
        bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        // The kill lands somewhere inside the writer's loop of writes.
        timespec pause{0, delayUs(random) * 1000};
        ::nanosleep(&pause, nullptr);
        ::kill(child, SIGKILL);
        // The child is reaped before the file is read, so its pid no longer belongs to a live
        // process and its temporaries can be recognised as abandoned.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(started) << "writer died before its first write, round " << round;

        LogCapture logs;
        Settings reader(tmp.path());
        long n = checkedNumber(reader.getString("payload"));
        // The writer finished one write before it signalled, so the file holds this round's values.
        ASSERT_GE(n, first) << "round " << round << " found " << n << " after " << last;
        // A silent load matters as much as a good value: a log line here would mean that the store
        // had found something wrong with the file.
        ASSERT_EQ(logs.count("Settings"), 0u) << "round " << round;
        last = n;
        // With first = 3000000 and n = 3000004, five writes are known to have completed.
        writes += n - first + 1;
    }
    std::printf("settings crash test: %ld completed writes seen over %d kills\n", writes, rounds);
    // Kills may have left temporaries in any round; after the last reader only the settings file
    // may remain.
    EXPECT_EQ(filesIn(tmp.path()), (std::vector<std::string>{"settings.json"}));
}

} // namespace
