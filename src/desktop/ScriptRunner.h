#pragma once

#include "desktop/ScriptParser.h"

#include <functional>
#include <string>
#include <vector>

// Plays a parsed script against the running game, one frame at a time. Call beforeStep() before
// every Director::step(): it runs the commands that are due and stops at the first one that needs
// frames to pass (wait, tap, drag). Touches go through the director's input queue as touch 0, so
// they reach the game inside the next step exactly like the mouse does.
class ScriptRunner {
public:
    enum Status { Running = -1, Done = 0, Failed = 1, ScriptFault = 2 };

    struct Hooks {
        // Draws the current frame into a PNG file; null or false means the screenshot failed.
        std::function<bool(const std::string& path)> screenshot;
        // The scene value written into dumps.
        std::function<int()> currentScene;
    };

    ScriptRunner(std::string scriptName, std::vector<ScriptCommand> commands, Hooks hooks);

    void beforeStep();
    bool isFinished() const { return status_ != Running; }
    // Done (0) after the last line or "quit", ScriptFault (2) for a bad line met while running
    // (a path that matches nothing), Failed (1) when a screenshot or dump could not be written.
    Status status() const { return status_; }
    // The line being run or last run (0 before the first).
    int currentLine() const { return line_; }

private:
    // A sweep: the finger's whole path, walked at an even speed. A drag is a sweep of one piece.
    struct Sweep {
        std::vector<engine::Vec2> points;
        std::vector<float> lengths; // of the pieces between the points
        float total = 0;            // their sum
        float seconds = 0;
        double start = 0;

        // The point a fraction t of the way along the path, by length.
        engine::Vec2 at(float t) const;
    };
    enum class Pending { None, Wait, TapUp, Sweep };

    // Starts a command; true when it is complete already.
    bool start(const ScriptCommand& cmd);
    // Advances the command in flight by the frame that has passed; true when it is complete.
    bool resume();
    bool startDrag(engine::Vec2 from, engine::Vec2 to, float seconds);
    bool startSweep(engine::Vec2 start, const ScriptCommand& cmd);
    bool startPath(std::vector<engine::Vec2> points, float seconds);
    bool findCentre(const std::string& path, engine::Vec2& out);
    void fail(Status status, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

    std::string name_;
    std::vector<ScriptCommand> commands_;
    Hooks hooks_;
    size_t next_ = 0;
    int line_ = 0;
    Status status_ = Running;
    Pending pending_ = Pending::None;
    double waitUntil_ = 0;
    engine::Vec2 tapAt_;
    Sweep sweep_;
};
