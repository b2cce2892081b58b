/*
 * Converts between standard UTF-8 and the modified form JNI uses, which differ in two places.
 * Modified UTF-8 writes a zero character as C0 80, and a character above U+FFFF as two UTF-16
 * halves of three bytes each. Both directions walk the bytes once, rewrite those cases and copy
 * everything else unchanged, malformed bytes included.
 */
#include "jni/ModifiedUtf8.h"

#include <cstdint>

namespace mutf8 {

namespace {

// Plain char may be signed, which would make a comparison with 0xED fail.
uint8_t byteAt(const std::string& s, size_t i) { return static_cast<uint8_t>(s[i]); }

// The bounds check lets callers probe past the end, so a truncated sequence is simply not matched.
bool isContinuation(const std::string& s, size_t i) { return i < s.size() && (byteAt(s, i) & 0xC0) == 0x80; }

void appendThreeByte(std::string& out, uint32_t unit)
{
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
}

// A UTF-16 half encoded in three bytes at i: ED A0..BF xx. Returns the unit or 0.
uint32_t surrogateAt(const std::string& s, size_t i)
{
    if (i + 2 >= s.size() || byteAt(s, i) != 0xED || !isContinuation(s, i + 1) || !isContinuation(s, i + 2))
        return 0;
    // ED A0 BD gives 0xD000 | 0x800 | 0x3D = 0xD83D, a high half. ED 80 80 gives 0xD000, an
    // ordinary character, so the answer is 0.
    uint32_t unit = 0xD000 | ((byteAt(s, i + 1) & 0x3F) << 6) | (byteAt(s, i + 2) & 0x3F);
    return unit >= 0xD800 ? unit : 0;
}

} // namespace

std::string fromUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t b = byteAt(text, i);
        if (b == 0) {
            out += "\xC0\x80";
        } else if ((b & 0xF8) == 0xF0 && isContinuation(text, i + 1) && isContinuation(text, i + 2) &&
                   isContinuation(text, i + 3)) {
            uint32_t cp = ((b & 0x07u) << 18) | ((byteAt(text, i + 1) & 0x3Fu) << 12) |
                          ((byteAt(text, i + 2) & 0x3Fu) << 6) | (byteAt(text, i + 3) & 0x3Fu);
            // Overlong forms and values beyond Unicode have no surrogate pair, so their four bytes
            // pass through.
            if (cp < 0x10000 || cp > 0x10FFFF) {
                out.append(text, i, 4);
            } else {
                // For U+1F600 (F0 9F 98 80) this leaves 0xF600, giving halves 0xD83D and 0xDE00,
                // written as ED A0 BD ED B8 80.
                cp -= 0x10000;
                appendThreeByte(out, 0xD800 | (cp >> 10));
                appendThreeByte(out, 0xDC00 | (cp & 0x3FF));
            }
            i += 3;
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

std::string toUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t b = byteAt(text, i);
        if (b == 0xC0 && i + 1 < text.size() && byteAt(text, i + 1) == 0x80) {
            out += '\0';
            ++i;
            continue;
        }
        uint32_t high = surrogateAt(text, i);
        // A high half counts only with a low half right behind it; a lone half is copied byte by
        // byte.
        uint32_t low = high >= 0xD800 && high < 0xDC00 ? surrogateAt(text, i + 3) : 0;
        if (low >= 0xDC00) {
            // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            uint32_t cp = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
            // With the loop's own step this skips all six bytes of the pair.
            i += 5;
            continue;
        }
        out += static_cast<char>(b);
    }
    return out;
}

} // namespace mutf8
