#pragma once

#include <algorithm>
#include <string>

// Where two long texts (screen dumps) part, with some of each around it; empty when they are the
// same. Failure messages show this instead of two whole dumps.
inline std::string firstDifference(const std::string& a, const std::string& b)
{
    if (a == b) return {};
    size_t common = std::min(a.size(), b.size());
    size_t at =
        static_cast<size_t>(std::mismatch(a.begin(), a.begin() + common, b.begin()).first - a.begin());
    size_t from = at > 160 ? at - 160 : 0;
    return "at " + std::to_string(at) + ":\n  " + a.substr(from, 320) + "\nand\n  " + b.substr(from, 320);
}
