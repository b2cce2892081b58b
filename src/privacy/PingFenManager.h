#pragma once

#include <cstdint>

// Decides, each time the map screen is built, whether the rating prompt appears: every third
// map screen of a run until the player has accepted once ("has_pingfen", kept across runs).
class PingFenManager {
public:
    static constexpr const char* kAcceptedKey = "has_pingfen";

    static PingFenManager* getInstance();

    // True when it has just opened the rating prompt.
    bool check_add_pingfen();

    // For tests: a fresh run's count.
    void reset() { count = 0; }

private:
    PingFenManager() = default;

    int32_t count = 0;
};
