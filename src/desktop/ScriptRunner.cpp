/*
 * beforeStep() works through the command list with start(), which reports whether a command is
 * already complete. One that needs frames records itself in pending_, and resume() carries it on
 * in later calls until it is over. Taps, drags and sweeps are played through touch 0, with drags
 * and sweeps sharing one path walker. Node paths are resolved when their command starts, and
 * fail() ends the run by changing status_.
 */
#include "desktop/ScriptRunner.h"

#include "desktop/NodePath.h"
#include "desktop/ProcessMemory.h"
#include "desktop/SceneDump.h"
#include "engine/base/Log.h"
#include "engine/input/Listener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cstdarg>
#include <cstdio>

using engine::Director;
using engine::Vec2;

namespace {

// Game time is a sum of float frame steps; this absorbs their rounding so "wait 1" is 60 frames.
constexpr double kTimeSlack = 1e-4;

Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

} // namespace

// Walks the pieces, using up the distance covered so far. For points (0,0), (30,0), (30,10) and t
// = 0.8, 32 of 40 units are done: the first piece takes 30, and 2 of 10 on the second give (30,2).
Vec2 ScriptRunner::Sweep::at(float t) const
{
    // One straight piece (a drag) is walked by the time fraction itself.
    if (lengths.size() == 1) return lerp(points[0], points[1], t);
    float left = total * t;
    for (size_t i = 1; i < points.size(); ++i) {
        const float piece = lengths[i - 1];
        // Two equal points make a piece of length 0, which must be skipped to avoid dividing by
        // zero.
        if (left <= piece && piece > 0) return lerp(points[i - 1], points[i], left / piece);
        left -= piece;
    }
    // Reached when rounding leaves a little distance over, or when the path has no length.
    return points.back();
}

ScriptRunner::ScriptRunner(std::string scriptName, std::vector<ScriptCommand> commands, Hooks hooks)
    : name_(std::move(scriptName)), commands_(std::move(commands)), hooks_(std::move(hooks))
{
}

void ScriptRunner::beforeStep()
{
    if (status_ != Running) return;
    if (pending_ != Pending::None) {
        if (!resume()) return;
        pending_ = Pending::None;
    }
    // Commands that complete at once run back to back within the same frame.
    while (status_ == Running) {
        if (next_ >= commands_.size()) {
            status_ = Done;
            return;
        }
        // next_ moves on before the command starts, so one that takes several frames is continued
        // by resume() and not started again.
        const ScriptCommand& cmd = commands_[next_++];
        line_ = cmd.line;
        // False means that the command needs frames, that it failed, or that it was "quit"; in the
        // last two cases status_ stops later calls.
        if (!start(cmd)) return;
        // A wait that is already over has set pending_ and still returns true, so it is cleared
        // here.
        pending_ = Pending::None;
    }
}

bool ScriptRunner::start(const ScriptCommand& cmd)
{
    Director& director = Director::get();
    engine::InputDispatcher& input = director.input();
    switch (cmd.op) {
    case ScriptOp::Wait:
        waitUntil_ = director.time() + cmd.seconds;
        pending_ = Pending::Wait;
        // Checked at once, so "wait 0" costs no frame.
        return resume();
    case ScriptOp::Down:
        input.touchDown(0, cmd.from);
        return true;
    case ScriptOp::Move:
        input.touchMove(0, cmd.from);
        return true;
    case ScriptOp::Up:
        input.touchUp(0, cmd.from);
        return true;
    case ScriptOp::Tap:
        input.touchDown(0, cmd.from);
        tapAt_ = cmd.from;
        pending_ = Pending::TapUp;
        // The finger stays down for one step and is lifted in the next beforeStep().
        return false;
    case ScriptOp::Drag:
        return startDrag(cmd.from, cmd.to, cmd.seconds);
    case ScriptOp::TapNode: {
        Vec2 at;
        if (!findCentre(cmd.path, at)) return false;
        input.touchDown(0, at);
        tapAt_ = at;
        pending_ = Pending::TapUp;
        return false;
    }
    case ScriptOp::DragNode: {
        Vec2 from, to;
        // The second path is looked up only if the first was found, so one fault is logged. Both
        // centres are fixed now; the drag does not follow nodes that move later.
        if (!findCentre(cmd.path, from) || !findCentre(cmd.path2, to)) return false;
        return startDrag(from, to, cmd.seconds);
    }
    case ScriptOp::Back:
        input.keyUp(engine::keys::kBack);
        return true;
    case ScriptOp::Screenshot:
        if (!hooks_.screenshot || !hooks_.screenshot(cmd.file)) {
            fail(Failed, "cannot write the screenshot %s", cmd.file.c_str());
            return false;
        }
        engine::log::info("Script", "screenshot %s", cmd.file.c_str());
        return true;
    case ScriptOp::Dump: {
        int scene = hooks_.currentScene ? hooks_.currentScene() : 0;
        if (!SceneDump::save(cmd.file, director.time(), scene, director.runningScene())) {
            fail(Failed, "cannot write the dump %s", cmd.file.c_str());
            return false;
        }
        engine::log::info("Script", "dump %s (scene %d, resident %ld KiB)", cmd.file.c_str(), scene,
                          processMemory::residentKiB());
        return true;
    }
    case ScriptOp::Quit:
        status_ = Done;
        // The false return matters less for the loop, which tests status_, than for keeping
        // pending_ out of play after the end.
        return false;
    case ScriptOp::Sweep:
        return startSweep(cmd.start, cmd);
    case ScriptOp::SweepNode: {
        Vec2 start;
        if (!findCentre(cmd.path, start)) return false;
        return startSweep(start, cmd);
    }
    }
    return true;
}

bool ScriptRunner::resume()
{
    Director& director = Director::get();
    switch (pending_) {
    case Pending::None:
        return true;
    case Pending::Wait:
        return director.time() + kTimeSlack >= waitUntil_;
    case Pending::TapUp:
        director.input().touchUp(0, tapAt_);
        return true;
    case Pending::Sweep: {
        const double elapsed = director.time() - sweep_.start;
        // With zero seconds this is false on the first resume, which avoids the division below:
        // the finger goes down in one frame and up at the end point in the next.
        if (elapsed + kTimeSlack < sweep_.seconds) {
            director.input().touchMove(0, sweep_.at(static_cast<float>(elapsed / sweep_.seconds)));
            return false;
        }
        // The last in-between point falls short of the end, so the finger is brought there before
        // it is lifted.
        director.input().touchMove(0, sweep_.points.back());
        director.input().touchUp(0, sweep_.points.back());
        return true;
    }
    }
    return true;
}

bool ScriptRunner::startDrag(Vec2 from, Vec2 to, float seconds) { return startPath({from, to}, seconds); }

bool ScriptRunner::startSweep(Vec2 start, const ScriptCommand& cmd)
{
    // Down at the start, across to the rectangle's first corner, then row by row, turning at the ends.
    std::vector<Vec2> points = {start};
    for (int row = 0; row < cmd.rows; ++row) {
        // Spreads the rows evenly with both edges included: 3 rows from y 0 to 100 lie at 0, 50
        // and 100. A single row runs along from.y, and the test keeps it from dividing by zero.
        const float t = cmd.rows > 1 ? static_cast<float>(row) / static_cast<float>(cmd.rows - 1) : 0;
        const float y = cmd.from.y + (cmd.to.y - cmd.from.y) * t;
        const bool forward = row % 2 == 0;
        points.push_back({forward ? cmd.from.x : cmd.to.x, y});
        points.push_back({forward ? cmd.to.x : cmd.from.x, y});
    }
    return startPath(std::move(points), cmd.seconds);
}

bool ScriptRunner::startPath(std::vector<Vec2> points, float seconds)
{
    // Must precede the next statement, which moves the points away.
    Director::get().input().touchDown(0, points.front());
    // A fresh Sweep also resets lengths and total, which the loop below adds to. The clock starts
    // now, so the first move comes with the next beforeStep().
    sweep_ = {std::move(points), {}, 0, seconds, Director::get().time()};
    for (size_t i = 1; i < sweep_.points.size(); ++i) {
        sweep_.lengths.push_back((sweep_.points[i] - sweep_.points[i - 1]).length());
        sweep_.total += sweep_.lengths.back();
    }
    pending_ = Pending::Sweep;
    return false;
}

bool ScriptRunner::findCentre(const std::string& path, Vec2& out)
{
    std::vector<std::string> parts;
    // find() would return null for a malformed path as well; splitting here first lets the log
    // tell a bad path from a missing node.
    if (!NodePath::split(path, parts)) {
        fail(ScriptFault, "bad node path \"%s\"", path.c_str());
        return false;
    }
    engine::Node* node = NodePath::find(Director::get().runningScene(), path);
    if (!node) {
        fail(ScriptFault, "no node matches \"%s\"", path.c_str());
        return false;
    }
    out = NodePath::worldCentre(*node);
    return true;
}

// Logs the script name and current line, then stops the run with the given status. Messages longer
// than the buffer are cut short by vsnprintf, and control bytes from the script are escaped before
// they reach the log.
void ScriptRunner::fail(Status status, const char* fmt, ...)
{
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    engine::log::error("Script", "%s:%d: %s", ScriptParser::shown(name_).c_str(), line_,
                       ScriptParser::shown(buf).c_str());
    status_ = status;
}
