/*
 * Extracts one string from a JSON body held in memory. Checks run from cheap to specific: nesting
 * depth, syntax, then the type of each level, and the first to fail ends the work with its reason.
 */
#include "privacy/PolicyBody.h"

#include "engine/base/Json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

namespace {

// The body nests two levels deep; deeper bodies are refused before parsing, which would cost
// many times their size in memory.
constexpr int kMaxDepth = 64;

} // namespace

std::optional<std::string> parsePolicyBody(const uint8_t* data, size_t size, std::string* error)
{
    auto fail = [&](std::string why) -> std::optional<std::string> {
        // The reason is optional; callers may pass null.
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (int depth = engine::json::nestingDepth(reinterpret_cast<const char*>(data), size); depth > kMaxDepth)
        return fail("nested " + std::to_string(depth) + " levels deep");
    rapidjson::Document doc;
    rapidjson::MemoryStream stream(reinterpret_cast<const char*>(data), size);
    doc.ParseStream<rapidjson::kParseIterativeFlag>(stream);
    if (doc.HasParseError())
        return fail(std::string("not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()));
    if (!doc.IsObject()) return fail("the body is not an object");
    auto d = doc.FindMember("data");
    // Each level's type is tested before its members are looked up, since FindMember needs an
    // object.
    if (d == doc.MemberEnd() || !d->value.IsObject()) return fail("no object \"data\"");
    auto c = d->value.FindMember("p_content");
    if (c == d->value.MemberEnd() || !c->value.IsString()) return fail("no string \"data\".\"p_content\"");
    // Passing the length keeps any zero characters inside the string.
    return std::string(c->value.GetString(), c->value.GetStringLength());
}
