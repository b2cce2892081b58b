/*
 * Parses JSON in two steps: a byte scan measures the nesting, and the text reaches RapidJSON only
 * when that depth is within the limit.
 */
#include "engine/base/Json.h"

#include <rapidjson/error/en.h>

#include <algorithm>

namespace engine::json {

int nestingDepth(const char* data, size_t size)
{
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < size; ++i) {
        char c = data[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // Stopping at 0 keeps stray closing brackets from hiding later depth: "]]][[[" counts
            // as 3, not 0.
            depth = std::max(0, depth - 1);
        }
    }
    return deepest;
}

bool parse(rapidjson::Document& doc, const char* data, size_t size, std::string* why, int maxDepth)
{
    // Counted first: the parser's own stack for a megabyte of brackets would take tens of megabytes.
    if (int depth = nestingDepth(data, size); depth > maxDepth) {
        if (why)
            *why =
                "nested " + std::to_string(depth) + " levels deep (at most " + std::to_string(maxDepth) + ")";
        // Clears what the document held before, so refused text does not leave old values behind.
        doc.SetNull();
        return false;
    }
    // The size bounds the read, so the text needs no terminating zero.
    doc.Parse<rapidjson::kParseIterativeFlag>(data, size);
    if (doc.HasParseError()) {
        if (why)
            *why = std::string("not valid JSON at offset ") + std::to_string(doc.GetErrorOffset()) + ": " +
                   rapidjson::GetParseError_En(doc.GetParseError());
        return false;
    }
    return true;
}

} // namespace engine::json
