#pragma once

#include "promo/APP_TYPE.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace promo {

// Bounds against a broken or hostile server: entries past the first kMaxEntries are dropped,
// and an entry with a text member longer than kMaxTextBytes is dropped whole (no name or link
// is that long; a picture of a 10 MB name would be).
constexpr size_t kMaxEntries = 1000;
constexpr size_t kMaxTextBytes = 4096;
// A catalogue nests four levels deep; a body nested deeper than this is refused before it is
// parsed, because parsing a deeply nested body costs many times its size in memory.
constexpr int kMaxDepth = 64;

// One catalogue list body, read as {"data": {"apps": [ {...}, ... ]}}. Members of the wrong type
// take their defaults (0, "", false); elements of "apps" that are not objects are skipped.
struct CatalogueBody {
    bool valid = false; // JSON whose "data" is an object holding the array "apps"
    std::string error;  // why not, when not valid
    std::vector<APP_TYPE> apps;
    size_t skipped = 0;  // elements that were not objects, or held an oversized text
    bool capped = false; // the array had more than kMaxEntries elements
};

// Pure: bytes in, records out. Parses iteratively, so deep nesting cannot exhaust the stack;
// names are repaired to well-formed UTF-8. Entries past `maxEntries` are dropped.
CatalogueBody parseCatalogueBody(const uint8_t* data, size_t size, size_t maxEntries = kMaxEntries);
inline CatalogueBody parseCatalogueBody(const std::string& body, size_t maxEntries = kMaxEntries)
{
    return parseCatalogueBody(reinterpret_cast<const uint8_t*>(body.data()), body.size(), maxEntries);
}

// The text after the first "=" of a store link; a link without "=" is its own package name.
std::string packageOf(const std::string& link);

// What one list takes in from a parsed body, given the installed packages and the records the
// list already holds. Pure; the result keeps the body's order.
struct TakenIn {
    std::vector<APP_TYPE> added;        // not installed, and not a duplicate link
    bool marked = false;                // an entry was installed or added: the list counts as in
    std::optional<bool> selfType;       // is_recommend of the game's own entry, when installed
    std::vector<std::string> installed; // the package names found installed, in order
};
TakenIn takeInCatalogue(const std::vector<APP_TYPE>& entries,
                        const std::vector<std::string>& installedPackages,
                        const std::vector<APP_TYPE>& existing, const std::string& selfPackage);

} // namespace promo
