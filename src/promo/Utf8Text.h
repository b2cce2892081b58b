#pragma once

#include <cstddef>
#include <string>

namespace promo {

// Length in bytes of the well-formed UTF-8 sequence starting at text[at], or 0 when the bytes
// there do not form one (overlong forms, surrogates and values above U+10FFFF included).
size_t utf8SequenceLength(const std::string& text, size_t at);

// Whether every byte of the text belongs to a well-formed sequence.
bool isValidUtf8(const std::string& text);

// The text with every byte that is not part of a well-formed sequence replaced by U+FFFD, so a
// label never receives broken text from the network.
std::string repairUtf8(const std::string& text);

// The longest prefix of at most `maxBytes` bytes that ends on a whole character. Text that fits
// is returned unchanged.
std::string cutUtf8(const std::string& text, size_t maxBytes);

} // namespace promo
