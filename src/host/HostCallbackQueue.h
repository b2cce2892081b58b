#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The host's callbacks waiting for the main thread, bounded however fast the host sends them.
// For the banner's reports and the app list only the latest matters: a repeat replaces the one
// waiting and takes its place in the order (a banner shown, closed and shown again leaves the game
// as closed then shown). Every other callback waits in a queue of at most kMaxWaiting; beyond
// that it is dropped and counted. Any thread.
class HostCallbackQueue {
public:
    enum class Kind { BannerSuccess, BannerClose, InterstitialSuccess, InterstitialCloseComplete, AppList };
    static constexpr size_t kKinds = 5;
    static constexpr size_t kMaxWaiting = 1024;

    struct Entry {
        Kind kind;
        std::string text; // the app list's; empty for the others
    };
    struct Batch {
        std::vector<Entry> entries; // in the order the host sent them
        size_t dropped = 0;         // callbacks refused since the last batch
        // The first batch with drops after one without: a flood that lasts many frames is one
        // run of drops, to be told once.
        bool dropsBegan = false;
    };

    // Adds a callback. Answers the number of a drain the caller must arrange (post to the main
    // thread) when none is arranged yet; 0 when one already is.
    uint64_t push(Kind kind, std::string text = {});
    // Everything waiting, in order; the arranged drain is spent.
    Batch take();
    // The drain `drain` was thrown away unrun, with everything else waiting for the main thread
    // (a run ended): what it would have delivered goes too, and the next push arranges another.
    void drainLost(uint64_t drain);
    // Forgets everything waiting.
    void clear();

    static bool keepsOnlyTheLatest(Kind kind);

private:
    struct Latest {
        std::optional<uint64_t> order;
        std::string text;
    };

    void forgetWaiting(); // with the mutex held

    std::mutex mutex_;
    uint64_t nextOrder_ = 0;
    std::array<Latest, kKinds> latest_;
    std::deque<std::pair<uint64_t, Kind>> waiting_;
    size_t dropped_ = 0;
    bool dropping_ = false; // the last batch had drops
    uint64_t arranged_ = 0; // the drain posted and not yet run, or 0
    uint64_t nextDrain_ = 0;
};
