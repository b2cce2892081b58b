#include "scenes/makeup/NailFiles.h"

#include <cstdio>

namespace nailfiles {

std::string fourDigits(int32_t n)
{
    // Room for any int: the series are 4 digits, but a stray number must not overflow.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", static_cast<int>(n));
    return buf;
}

std::string plainCanvasFile(int32_t nail) { return isThumb(nail) ? "4-1/muzhi.png" : "4-1/zhitou.png"; }

std::string patternCanvasFile(int32_t nail)
{
    return isThumb(nail) ? "4-1/muzhi_huawen.png" : "4-1/zhitou_huawen.png";
}

std::string canvasFile(int32_t nail, int32_t item)
{
    return isPattern(item) ? patternCanvasFile(nail) : plainCanvasFile(nail);
}

std::string plainCanvasSprite(int32_t nail) { return isThumb(nail) ? "muzhi" : "zhitou"; }

std::string patternCanvasSprite(int32_t nail) { return isThumb(nail) ? "muzhi_huawen" : "zhitou_huawen"; }

std::string groupName(int32_t nail) { return isThumb(nail) ? "muzhijia" : "zhijia"; }

std::string sourceFile(int32_t nail, int32_t variant, int32_t item)
{
    if (!isThumb(nail)) return "4-1/B" + std::to_string(variant) + "_" + fourDigits(item) + "_1.png";
    // One series for the thumb: 1..30 for shape 1, 65..94 for shape 2, 33..62 for shape 3.
    int32_t number = variant == 2 ? item + 64 : variant == 3 ? item + 32 : item;
    return "4-1/A_" + fourDigits(number) + "_1.png";
}

std::string iconFile(int32_t item) { return "4/_" + fourDigits(item + 16) + "_1.png"; }

} // namespace nailfiles
