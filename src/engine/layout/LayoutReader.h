#pragma once

#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// Reads layout files (docs/layout-format.md) into node trees. Never fails hard: a missing or
// malformed file gives one log line naming the file and what is wrong, and an empty node.
class LayoutReader {
public:
    struct Layout {
        Ref<Node> root;         // never null
        Ref<Timeline> timeline; // null when the file has none
        bool ok = false;        // false when the file could not be read at all
    };

    // Real layouts are a few hundred kilobytes; a larger file is refused unread (its document
    // would take several times its size in memory).
    static constexpr size_t kMaxFileBytes = 16u << 20;

    // `file` is resolved through the asset search paths.
    static Layout read(const std::string& file);
    static Layout parse(const std::string& json, const std::string& fileForLogs);

    static Ref<Node> load(const std::string& file) { return read(file).root; }
    // How many files could not be read as layouts since the start, so a caller can tell whether
    // the loads of one step all succeeded.
    static uint64_t failures();
    // Plays the layout's timeline on its root from frame 0; returns the duration in frames (0: none).
    static int play(const Layout& layout, bool loop);
};

} // namespace engine
