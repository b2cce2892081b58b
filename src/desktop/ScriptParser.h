#pragma once

#include "engine/base/Math.h"

#include <optional>
#include <string>
#include <vector>

// One line of an automation script. Points are window pixels with y up (the game's coordinates).
enum class ScriptOp {
    Wait,
    Down,
    Move,
    Up,
    Tap,
    Drag,
    TapNode,
    DragNode,
    Back,
    Screenshot,
    Dump,
    Quit,
    Sweep,
    SweepNode
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Quit;
    int line = 0;      // 1-based line of the script it came from
    engine::Vec2 from; // down, move, up, tap, and the start of drag
    engine::Vec2 to;   // end of drag
    float seconds = 0; // wait, drag, dragnode
    std::string path;  // tapnode, first node of dragnode
    std::string path2; // second node of dragnode
    std::string file;  // screenshot, dump
    // sweep, sweepnode: the finger goes down at `start` (or the node `path`), then runs back and forth
    // over the rectangle from `from` to `to` in `rows` rows, all in one drag of `seconds`.
    engine::Vec2 start;
    int rows = 0;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::optional<ScriptError> error; // the first bad line; commands is empty then
    bool ok() const { return !error.has_value(); }
};

// Turns script text into commands. Pure: no files, no engine state.
class ScriptParser {
public:
    // A UTF-8 byte-order mark at the very start is skipped.
    static ParsedScript parse(const std::string& text);
    // `text` with NUL, other control bytes and DEL written as \xNN, fit to show in a message.
    static std::string shown(const std::string& text);
    // One line without its newline. Returns nullopt for blank and comment lines; sets `error` for a
    // bad one.
    static std::optional<ScriptCommand> parseLine(const std::string& line, int number, std::string& error);
};
