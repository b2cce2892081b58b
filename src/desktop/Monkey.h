#pragma once

#include "engine/base/Math.h"

#include <cstdint>
#include <functional>
#include <random>

// Plays random events against the running game, one frame at a time, to shake out crashes and
// leaks: taps, drags, back keys, the host's advert and app-list callbacks, trips to the
// background, and pauses of a few frames, over whatever scenes the game reaches. When the scene
// has not changed for a while it restarts: every other time from the map, and in between straight
// into the next station in turn, so every station is played early in a run and often after. Call beforeStep()
// before every Director::step(); the same seed plays the same events.
class Monkey {
public:
    struct Hooks {
        std::function<int()> currentScene;
        // Leaves whatever screen is showing for the given scene: the map, or a station.
        std::function<void(int scene)> restart;
    };

    // Events without a scene change before the monkey restarts from the map.
    static constexpr long kStuckEvents = 500;
    // Every this many events a line reports the scene and the peak memory.
    static constexpr long kReportEvery = 10000;

    Monkey(long events, uint32_t seed, Hooks hooks);

    void beforeStep();
    bool isFinished() const { return played_ >= total_ && pending_ == Pending::None; }
    long played() const { return played_; }
    long restarts() const { return restarts_; }

private:
    enum class Pending { None, Wait, TapUp, Drag };

    void startEvent();
    void hostCallback();
    void pauseAndResume();
    engine::Vec2 randomPoint();
    int nextRestartScene();
    void report();

    std::mt19937 random_;
    long total_;
    Hooks hooks_;
    long played_ = 0;
    long restarts_ = 0;
    Pending pending_ = Pending::None;
    int framesLeft_ = 0;
    engine::Vec2 at_, from_, to_;
    int dragFrames_ = 0;
    int lastScene_ = -1;
    long sameSceneEvents_ = 0;
};
