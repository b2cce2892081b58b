#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The privacy-policy body, {"data": {"p_content": "<p>...</p>"}}: the "p_content" string, or
// nothing (with the reason in `error`) when the body is not JSON or lacks that string. Pure;
// parsed iteratively, so deep nesting cannot exhaust the stack.
std::optional<std::string> parsePolicyBody(const uint8_t* data, size_t size, std::string* error = nullptr);
inline std::optional<std::string> parsePolicyBody(const std::string& body, std::string* error = nullptr)
{
    return parsePolicyBody(reinterpret_cast<const uint8_t*>(body.data()), body.size(), error);
}
