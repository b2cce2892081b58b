#pragma once

#include "engine/scene/Node.h"

#include <string>

enum ALIGNTYPE : int32_t {
    ALIGN_NONE = 1,
    ALIGN_CENTER = 2,
    ALIGN_LEFT_BOTTOM = 3,
    ALIGN_LEFT_TOP = 4,
    ALIGN_LEFT_CENTER = 5,
    ALIGN_TOP_CENTER = 6,
    ALIGN_RIGHT_BOTTOM = 7,
    ALIGN_RIGHT_TOP = 8,
    ALIGN_RIGHT_CENTER = 9,
    ALIGN_BOTTOM_CENTER = 10,
};

enum SCALETYPE : int32_t {
    SCALE_NONE = 1,
    SCALE_BIG = 2,
    SCALE_SMALL = 3,
    SCALE_FULL = 4,
    SCALE_WIDTH = 5,
    SCALE_HEIGHT = 6,
};

// Loads a layout and fits it to the window. A missing or broken file gives an empty node and a
// log line (the reader's), so the views' lookups find nothing instead of crashing.
class TeskReaderManager {
public:
    static engine::Ref<engine::Node> getNodeFromStudio(const std::string& file, int32_t align, int32_t scale,
                                                       float dw, float dh);
    static engine::Ref<engine::Node> getNodeFromStudio680_1024(const std::string& file, int32_t align,
                                                               int32_t scale);
    static engine::Ref<engine::Node> getActionNodeFromStudio(const std::string& file, int32_t align,
                                                             int32_t scale, bool loop);

    // The fitting steps alone, for a root that is already loaded.
    struct Scales {
        float big, small, fullX, fullY;
    };
    static void fit(engine::Node* root, int32_t align, int32_t scale, float dw, float dh, const Scales& s);
};
