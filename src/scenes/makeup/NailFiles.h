#pragma once

#include <cstdint>
#include <string>

// The picture names of nail painting. Items 1..12 are patterns, 13..30 polish colours; nails
// 5 and 6 are the thumbs; nail shapes (variants) are 1..3.
namespace nailfiles {

constexpr int32_t kFirstPattern = 1, kLastPattern = 12, kFirstPolish = 13, kLastPolish = 30;

inline bool isThumb(int32_t nail) { return nail == 5 || nail == 6; }
inline bool isPattern(int32_t item) { return item <= kLastPattern; }

// A number in four digits, as the picture series write it ("0016").
std::string fourDigits(int32_t n);

// The canvas the brush paints for this nail and item: plain for polish, pattern for patterns.
std::string canvasFile(int32_t nail, int32_t item);
// The other canvas of the nail is the one not painted by `item`; both belong to the nail.
std::string plainCanvasFile(int32_t nail);
std::string patternCanvasFile(int32_t nail);
// Names of the canvas sprites inside the nail's group, and the group.
std::string plainCanvasSprite(int32_t nail);
std::string patternCanvasSprite(int32_t nail);
std::string groupName(int32_t nail);
// The picture a stroke copies from.
std::string sourceFile(int32_t nail, int32_t variant, int32_t item);
// The polish list's icon of an item.
std::string iconFile(int32_t item);

} // namespace nailfiles
