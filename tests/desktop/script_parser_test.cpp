/*
 * Feeds script text to the parser and checks the commands or the error that come back. Two tables
 * drive parseLine() one line at a time, for accepted and refused input, while other tests give
 * parse() a whole script to check line numbers, the stop at the first error and the byte order
 * mark. A line has three outcomes: a command, nothing with an empty error for a line to skip, or
 * nothing with a message.
 */
#include "desktop/ScriptParser.h"

#include <gtest/gtest.h>

namespace {

// Fields an operation does not use are written as zero or empty, so each row also checks that the
// parser leaves them at their defaults.
struct GoodLine {
    const char* text;
    ScriptOp op;
    engine::Vec2 from, to;
    float seconds;
    const char* path;
    const char* path2;
    const char* file;
};

// Both ends of the allowed wait are here, 0 and 86400 seconds. A file name keeps its inner spaces
// but loses those around it, and a "#" after a space starts a comment.
const GoodLine kGood[] = {
    {"wait 1.5", ScriptOp::Wait, {}, {}, 1.5f, "", "", ""},
    {"wait 0", ScriptOp::Wait, {}, {}, 0, "", "", ""},
    {"wait 86400", ScriptOp::Wait, {}, {}, 86400, "", "", ""},
    {"  down 10 20  ", ScriptOp::Down, {10, 20}, {}, 0, "", "", ""},
    {"move -5 7.25", ScriptOp::Move, {-5, 7.25f}, {}, 0, "", "", ""},
    {"up 1e2 3", ScriptOp::Up, {100, 3}, {}, 0, "", "", ""},
    {"tap 270 480 # the middle", ScriptOp::Tap, {270, 480}, {}, 0, "", "", ""},
    {"drag 1 2 3 4 0.5", ScriptOp::Drag, {1, 2}, {3, 4}, 0.5f, "", "", ""},
    {"tapnode di/agree", ScriptOp::TapNode, {}, {}, 0, "di/agree", "", ""},
    {"dragnode tool/*/a bg 2", ScriptOp::DragNode, {}, {}, 2, "tool/*/a", "bg", ""},
    {"back", ScriptOp::Back, {}, {}, 0, "", "", ""},
    {"screenshot out/home.png", ScriptOp::Screenshot, {}, {}, 0, "", "", "out/home.png"},
    {"screenshot  my shots/a b.png  ", ScriptOp::Screenshot, {}, {}, 0, "", "", "my shots/a b.png"},
    {"dump /tmp/x.json # after", ScriptOp::Dump, {}, {}, 0, "", "", "/tmp/x.json"},
    {"quit", ScriptOp::Quit, {}, {}, 0, "", "", ""},
    {"\ttap 1 2\r", ScriptOp::Tap, {1, 2}, {}, 0, "", "", ""},
};

TEST(ScriptParser, GoodLinesBecomeCommands)
{
    for (const GoodLine& g : kGood) {
        SCOPED_TRACE(g.text);
        std::string error;
        std::optional<ScriptCommand> cmd = ScriptParser::parseLine(g.text, 7, error);
        // Has to be fatal, as the checks below read through `cmd`; the other checks let the rest
        // of the table run.
        ASSERT_TRUE(cmd) << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(cmd->op, g.op);
        EXPECT_EQ(cmd->line, 7);
        EXPECT_EQ(cmd->from, g.from);
        EXPECT_EQ(cmd->to, g.to);
        EXPECT_FLOAT_EQ(cmd->seconds, g.seconds);
        EXPECT_EQ(cmd->path, g.path);
        EXPECT_EQ(cmd->path2, g.path2);
        EXPECT_EQ(cmd->file, g.file);
    }
}

// The empty error is what tells a skipped line from a bad one, since neither gives a command. The
// lone "\r" is what a blank line with Windows line ends leaves.
TEST(ScriptParser, BlankAndCommentLinesAreSkipped)
{
    for (const char* text : {"", "   ", "# a comment", "   # indented comment", "\r"}) {
        std::string error;
        EXPECT_FALSE(ScriptParser::parseLine(text, 1, error)) << text;
        EXPECT_EQ(error, "") << text;
    }
}

struct BadLine {
    const char* text;
    const char* errorPart;
};

// Commands are case-sensitive. Hex, "nan" and "inf" are refused although strtod() would take them,
// and -2e9 is out of range although a float can hold it, so coordinates have a tighter limit than
// their type. 86400.5 is just over the 86400 seconds of a day.
const BadLine kBad[] = {
    {"jump 1 2", "unknown command \"jump\""},
    {"Tap 1 2", "unknown command"},
    {"tap 1", "wrong number of arguments"},
    {"tap 1 2 3", "wrong number of arguments"},
    {"wait", "wrong number of arguments"},
    {"wait -1", "cannot be negative"},
    {"wait soon", "\"soon\" is not a number"},
    {"wait nan", "is not a number"},
    {"wait inf", "is not a number"},
    {"tap 1e40 2", "\"1e40\" is out of range"},
    {"wait 1e308", "\"1e308\" is out of range"},
    {"wait 1e999", "is out of range"},
    {"tap 1 -2e9", "is out of range"},
    {"wait 86400.5", "longer than a day"},
    {"drag 1 2 3 4 1e6", "longer than a day"},
    {"sweep 0 0 1 1 2 2 3 90000", "longer than a day"},
    {"tap 12px 3", "\"12px\" is not a number"},
    {"tap 0x10 2", "\"0x10\" is not a number"},
    {"wait 0x1p3", "is not a number"},
    {"wait infinity", "is not a number"},
    {"wait .", "is not a number"},
    {"wait 1e", "is not a number"},
    {"wait +-1", "is not a number"},
    {"tap 1 2\x01", "\"2\\x01\" is not a number"},
    {"ju\x7fmp", "unknown command \"ju\\x7fmp\""},
    {"drag 1 2 3 4", "wrong number of arguments"},
    {"drag 1 2 3 4 -0.5", "cannot be negative"},
    {"dragnode a b", "wrong number of arguments"},
    {"tapnode", "wrong number of arguments"},
    {"tapnode a b", "wrong number of arguments"},
    {"back now", "wrong number of arguments"},
    {"quit 0", "wrong number of arguments"},
    {"screenshot", "missing file name"},
    {"dump   # only a comment", "missing file name"},
};

TEST(ScriptParser, BadLinesGiveAClearError)
{
    for (const BadLine& b : kBad) {
        SCOPED_TRACE(b.text);
        std::string error;
        EXPECT_FALSE(ScriptParser::parseLine(b.text, 3, error));
        EXPECT_NE(error.find(b.errorPart), std::string::npos) << error;
    }
}

TEST(ScriptParser, WholeScriptKeepsLineNumbers)
{
    // Skipped lines still count: the comment, the empty line and the line of spaces are 1, 2 and
    // 5, which leaves the commands on 3, 4 and 6.
    ParsedScript s = ScriptParser::parse("# tour\n\nwait 1\r\ntap 5 6\n  \nquit\n");
    ASSERT_TRUE(s.ok());
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].line, 3);
    EXPECT_EQ(s.commands[1].line, 4);
    EXPECT_EQ(s.commands[2].line, 6);
}

TEST(ScriptParser, FirstBadLineStopsTheScript)
{
    ParsedScript s = ScriptParser::parse("wait 1\ntap 1 2\nfly away\ntap x y\n");
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error->line, 3);
    EXPECT_NE(s.error->message.find("fly"), std::string::npos);
    EXPECT_TRUE(s.commands.empty());
}

TEST(ScriptParser, AByteOrderMarkAtTheStartIsSkippedAndNowhereElse)
{
    ParsedScript s = ScriptParser::parse("\xEF\xBB\xBFwait 1\ntap 2 3\n");
    ASSERT_TRUE(s.ok()) << s.error->message;
    EXPECT_EQ(s.commands.size(), 2u);
    // On the second line the same three bytes become part of the command word, which is then
    // unknown.
    ParsedScript late = ScriptParser::parse("wait 1\n\xEF\xBB\xBFtap 2 3\n");
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error->line, 2);
}

TEST(ScriptParser, NulAndControlBytesAreShownEscaped)
{
    // The length is given because a string built from the pointer alone would end at the first
    // NUL. That byte does not split words, so the message shows it inside the argument.
    ParsedScript s = ScriptParser::parse(std::string("wait 1\ntap 1\0 2\n", 17));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error->message, "\"1\\x00\" is not a number");
    EXPECT_EQ(ScriptParser::shown("a\x1b[2Jb\x7f\n"), "a\\x1b[2Jb\\x7f\\x0a");
    // Bytes above the ASCII range pass through unchanged, so accented text stays readable.
    EXPECT_EQ(ScriptParser::shown("plain éé"), "plain éé");
}

TEST(ScriptParser, LastLineWithoutNewlineCounts)
{
    ParsedScript s = ScriptParser::parse("wait 1\nback");
    ASSERT_TRUE(s.ok());
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[1].op, ScriptOp::Back);
    EXPECT_EQ(s.commands[1].line, 2);
}

} // namespace

namespace {

TEST(ScriptParser, SweepLinesCarryTheirStartRectangleRowsAndTime)
{
    std::string error;
    // Eight different numbers, so that a swapped pair would show: start (1, 2), corners (3, 4) and
    // (5, 6), 7 rows, 8.5 seconds.
    std::optional<ScriptCommand> cmd = ScriptParser::parseLine("sweep 1 2 3 4 5 6 7 8.5", 3, error);
    ASSERT_TRUE(cmd) << error;
    EXPECT_EQ(cmd->op, ScriptOp::Sweep);
    EXPECT_EQ(cmd->start, engine::Vec2(1, 2));
    EXPECT_EQ(cmd->from, engine::Vec2(3, 4));
    EXPECT_EQ(cmd->to, engine::Vec2(5, 6));
    EXPECT_EQ(cmd->rows, 7);
    EXPECT_FLOAT_EQ(cmd->seconds, 8.5f);
    cmd = ScriptParser::parseLine("sweepnode tool/*/xishouye 10 20 30 40 2 1", 4, error);
    ASSERT_TRUE(cmd) << error;
    EXPECT_EQ(cmd->op, ScriptOp::SweepNode);
    EXPECT_EQ(cmd->path, "tool/*/xishouye");
    EXPECT_EQ(cmd->from, engine::Vec2(10, 20));
    EXPECT_EQ(cmd->rows, 2);
    // Rows must be a whole number from 1 up to a limit below 1001; 0 and 2.5 fail. The last two
    // have a negative time and a missing argument.
    for (const char* bad : {"sweep 1 2 3 4 5 6 0 1", "sweep 1 2 3 4 5 6 2.5 1", "sweepnode a 1 2 3 4 1001 1",
                            "sweepnode a 1 2 3 4 2 -1", "sweep 1 2 3 4 5 6 7"}) {
        EXPECT_FALSE(ScriptParser::parseLine(bad, 1, error)) << bad;
        EXPECT_NE(error, "") << bad;
    }
}

} // namespace
