#pragma once

#include "engine/base/Object.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <string>

// One promoted game of the catalogue. Copies share the icon picture; two records are the same
// game when their store links are equal.
struct APP_TYPE {
    int32_t app_id = 0;
    std::string app_name;
    std::string app_link;
    std::string app_image;
    std::string ac_image2;
    std::string ac_image1;
    engine::Ref<engine::Image> icon; // set once by the icon download, then kept for the run
    bool is_recommend = false;
};
