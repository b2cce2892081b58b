/*
 * Checks UTF-8 without decoding code points. One function measures the sequence at a position;
 * validation, repair and cutting step through the text with it and differ in what they do when it
 * answers 0: stop, substitute, or count one byte.
 */
#include "engine/base/Utf8Text.h"

namespace engine {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

size_t utf8SequenceLength(std::string_view text, size_t at)
{
    if (at >= text.size()) return 0;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    unsigned char c = byte(0);
    if (c < 0x80) return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;  // overlong
        if (c == 0xED) high = 0x9F; // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;  // overlong
        if (c == 0xF4) high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed, and this check keeps the
    // reads below in bounds.
    if (at + length > text.size()) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (!isContinuation(byte(i))) return 0;
    return length;
}

bool isValidUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        size_t n = utf8SequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string repairUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = utf8SequenceLength(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Skips a single byte, so a good character right behind a bad one survives: the bytes
            // E2 41 give U+FFFD and then "A".
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

size_t utf8PrefixLength(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes) return text.size();
    size_t end = 0;
    while (end < maxBytes) {
        size_t n = utf8SequenceLength(text, end);
        if (n == 0) n = 1; // a stray byte counts as one character of its own
        // For a one-byte and then a two-byte character with maxBytes 2, end is 1 and 1 + 2 exceeds
        // 2, so the cut stays at 1.
        if (end + n > maxBytes) break;
        end += n;
    }
    return end;
}

std::string cutUtf8(std::string_view text, size_t maxBytes)
{
    return std::string(text.substr(0, utf8PrefixLength(text, maxBytes)));
}

} // namespace engine
