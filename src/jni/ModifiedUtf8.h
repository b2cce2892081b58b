#pragma once

#include <string>

// The game's text is UTF-8; JNI's string functions speak modified UTF-8, which differs in two
// places: U+0000 is the two bytes C0 80, and a character above U+FFFF is its two UTF-16 halves,
// three bytes each. Both conversions are pure and pass malformed bytes through unchanged, so no
// text is lost on the way.
namespace mutf8 {

std::string fromUtf8(const std::string& text);
std::string toUtf8(const std::string& text);

} // namespace mutf8
