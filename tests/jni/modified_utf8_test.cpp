#include "jni/ModifiedUtf8.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    const char* what;
    std::string utf8;
    std::string modified;
};

TEST(ModifiedUtf8, ConvertsBothWays)
{
    const Row rows[] = {
        {"ASCII", "com.example.game", "com.example.game"},
        {"empty", "", ""},
        {"NUL", std::string("a\0b", 3),
         "a\xC0\x80"
         "b"},
        {"two bytes", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"three bytes", "\xE6\x97\xA5", "\xE6\x97\xA5"},
        {"above U+FFFF", "\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"},
        {"highest", "\xF4\x8F\xBF\xBF", "\xED\xAF\xBF\xED\xBF\xBF"},
        {"mixed", "x\xF0\x9F\x98\x80y\xC3\xA9", "x\xED\xA0\xBD\xED\xB8\x80y\xC3\xA9"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(mutf8::fromUtf8(r.utf8), r.modified) << r.what;
        EXPECT_EQ(mutf8::toUtf8(r.modified), r.utf8) << r.what;
    }
}

TEST(ModifiedUtf8, MalformedBytesPassThroughUnchanged)
{
    const std::string rows[] = {
        "\xF0\x9F",     // a cut four-byte sequence
        "\xFF\xFE",     // bytes UTF-8 never uses
        "\xED\xA0\xBD", // a lone high half
        "\xED\xB8\x80", // a lone low half
        "\xED\xA0\xBD"
        "abc",  // a high half followed by no low half
        "\xC0", // a lead byte at the end
    };
    for (const std::string& text : rows) {
        EXPECT_EQ(mutf8::toUtf8(text), text);
        EXPECT_EQ(mutf8::fromUtf8(text), text);
    }
}

} // namespace
