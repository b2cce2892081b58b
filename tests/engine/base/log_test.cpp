/*
 * Checks the logger through a sink that records lines in memory: formatting, the length limit,
 * level filtering, level names and logging from two threads. Tests start at Debug with the sink
 * installed, log something, then read back what arrived. Sink and level belong to the logger
 * rather than to a test, so teardown puts both back.
 */
#include "engine/base/Log.h"
#include "engine/base/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace log = engine::log;

namespace {

struct Line {
    log::Level level;
    std::string tag, message;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before the level is lowered, so that TearDown() can restore it.
        saved_ = log::level();
        log::setLevel(log::Level::Debug);
        log::setSink([this](log::Level lv, const std::string& tag, const std::string& msg) {
            lines.push_back({lv, tag, msg});
        });
    }
    void TearDown() override
    {
        // The sink holds this fixture's address; left installed, it would push later lines into a
        // destroyed vector.
        log::resetSink();
        log::setLevel(saved_);
    }
    std::vector<Line> lines;

private:
    log::Level saved_ = log::Level::Info;
};

} // namespace

TEST_F(LogTest, FormatsPrintfStyleAndKeepsTheTag)
{
    log::info("AppList", "got %d apps from %s (%.1f s)", 3, "server", 1.25);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, log::Level::Info);
    EXPECT_EQ(lines[0].tag, "AppList");
    // 1.25 is exact in binary, so %.1f meets a tie and rounds to the even digit: 1.2, not 1.3.
    EXPECT_EQ(lines[0].message, "got 3 apps from server (1.2 s)");
}

TEST_F(LogTest, MessagesUpToTheLongestLineArriveWhole)
{
    // One byte under the limit; the "|" in the format brings the message to exactly kLongestLine
    // bytes, which must still arrive uncut.
    const std::string longest(log::kLongestLine - 1, 'x');
    log::warn("Big", "%s|", longest.c_str());
    log::error("Empty", "%s", "");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].message, longest + "|");
    EXPECT_EQ(lines[1].message, "");
}

TEST_F(LogTest, ALongerMessageIsCutOnAWholeCharacterAndSaysSo)
{
    struct Row {
        const char* what;
        std::string text;
    };
    const std::string euro = "\xE2\x82\xAC";
    std::string euros = "a"; // off by one byte, so the cut falls inside a character
    while (euros.size() < log::kLongestLine + 3)
        euros += euro;
    const Row rows[] = {{"one byte over", std::string(log::kLongestLine + 1, 'x')},
                        {"a megabyte", std::string(1 << 20, 'y')},
                        {"three-byte characters", euros}};
    for (const Row& r : rows) {
        lines.clear();
        log::warn("Host", "%s", r.text.c_str());
        ASSERT_EQ(lines.size(), 1u) << r.what;
        const std::string& m = lines[0].message;
        // The mark states the size before the cut. For the megabyte row that is 1048576, and the
        // mark takes 31 bytes, 3 of them the ellipsis.
        const std::string mark = "\xE2\x80\xA6 [cut: " + std::to_string(r.text.size()) + " bytes in all]";
        EXPECT_LE(m.size(), log::kLongestLine) << r.what;
        // Must hold before the unsigned subtractions below, which would wrap for a message shorter
        // than the mark.
        ASSERT_GT(m.size(), mark.size()) << r.what;
        EXPECT_EQ(m.substr(m.size() - mark.size()), mark) << r.what;
        const std::string kept = m.substr(0, m.size() - mark.size());
        // The 64 bytes leave room for the mark and for backing up to a whole character; a cut that
        // drops much more text fails here.
        EXPECT_GT(kept.size(), log::kLongestLine - 64) << r.what;
        EXPECT_EQ(r.text.compare(0, kept.size(), kept), 0) << r.what;
        // Half a euro sign at the end would still pass the prefix check above, but not this one.
        EXPECT_TRUE(engine::isValidUtf8(kept)) << r.what;
    }
}

TEST_F(LogTest, LevelFiltersLowerLines)
{
    log::setLevel(log::Level::Warn);
    log::debug("T", "d");
    log::info("T", "i");
    log::warn("T", "w");
    log::error("T", "e");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, log::Level::Warn);
    EXPECT_EQ(lines[1].level, log::Level::Error);

    // Off silences even Error, so the count stays at 2.
    log::setLevel(log::Level::Off);
    log::error("T", "nothing");
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(LogTest, ParseLevelAcceptsOnlyTheKnownNames)
{
    const std::pair<const char*, log::Level> good[] = {{"debug", log::Level::Debug},
                                                       {"info", log::Level::Info},
                                                       {"warn", log::Level::Warn},
                                                       {"error", log::Level::Error},
                                                       {"off", log::Level::Off}};
    for (auto& [text, expected] : good) {
        log::Level out = log::Level::Info;
        EXPECT_TRUE(log::parseLevel(text, out)) << text;
        EXPECT_EQ(out, expected) << text;
    }
    for (const char* text : {"", "Info", "verbose", "warn ", "3"}) {
        log::Level out = log::Level::Error;
        EXPECT_FALSE(log::parseLevel(text, out)) << text;
        EXPECT_EQ(out, log::Level::Error) << "a failed parse must leave the level alone";
    }
}

// The recording vector has no lock of its own, so the test depends on the logger calling the sink
// for one line at a time. The order between the two threads is left open.
TEST_F(LogTest, LinesFromAnotherThreadArriveWhole)
{
    std::thread worker([] {
        for (int i = 0; i < 200; ++i)
            log::info("Http", "line %d", i);
    });
    for (int i = 0; i < 200; ++i)
        log::info("Main", "line %d", i);
    // Joined before lines is read, so the worker can no longer be adding to it.
    worker.join();
    ASSERT_EQ(lines.size(), 400u);
    for (auto& l : lines)
        EXPECT_EQ(l.message.rfind("line ", 0), 0u);
}

TEST_F(LogTest, AnEmptySinkDropsNothingAndDoesNotCrash)
{
    log::setSink(nullptr);
    log::info("T", "goes to the default sink");
    SUCCEED();
}
