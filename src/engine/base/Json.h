#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

namespace engine::json {

// Deeper documents are refused: nothing the game reads nests anywhere near this, and code that
// walks a document (writing it back, copying it) recurses once per level.
constexpr int kMaxDepth = 256;

// Refuses text nested deeper than `maxDepth` arrays and objects (counted before parsing, so
// a file of brackets costs no parser memory), then parses `size` bytes into `doc` without
// recursion, so no nesting can overflow the stack. False with `why` set (a
// short English reason with the byte offset) when the text is not JSON or is too deep.
bool parse(rapidjson::Document& doc, const char* data, size_t size, std::string* why = nullptr,
           int maxDepth = kMaxDepth);
inline bool parse(rapidjson::Document& doc, const std::string& text, std::string* why = nullptr,
                  int maxDepth = kMaxDepth)
{
    return parse(doc, text.data(), text.size(), why, maxDepth);
}

// How deeply arrays and objects nest in JSON text (0 for a lone number or string). The text need
// not be valid; strings and their escapes are skipped.
int nestingDepth(const char* data, size_t size);

} // namespace engine::json
