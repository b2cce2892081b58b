#pragma once

#include "engine/render/Sprite.h"

// The mark shown while something is on its way: the loading picture, spinning once every 8 s.
// The caller sizes, names and places it.
class LoadingMark {
public:
    static constexpr const char* kPicture = "yinsizhengcekuang/video_loading.png";
    static constexpr float kTurnSeconds = 8;

    // Null when the picture is missing.
    static engine::Ref<engine::Sprite> create();
};
