#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Length in bytes of the well-formed UTF-8 sequence starting at text[at], or 0 when the bytes
// there do not form one (overlong forms, surrogates and values above U+10FFFF included).
size_t utf8SequenceLength(std::string_view text, size_t at);

// Whether every byte of the text belongs to a well-formed sequence.
bool isValidUtf8(std::string_view text);

// The text with every byte that is not part of a well-formed sequence replaced by U+FFFD, so a
// label never receives broken text from the network.
std::string repairUtf8(std::string_view text);

// The length of the longest prefix of at most `maxBytes` bytes that ends on a whole character (a
// stray byte counts as a character of its own).
size_t utf8PrefixLength(std::string_view text, size_t maxBytes);

// That prefix. Text that fits is returned unchanged.
std::string cutUtf8(std::string_view text, size_t maxBytes);

} // namespace engine
