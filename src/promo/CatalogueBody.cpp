/*
 * Turns a downloaded list body into records and decides which of them a list should take in.
 * parseCatalogueBody() checks the outer structure level by level and gives up with an error at the
 * first mismatch, while a bad entry costs only itself. takeInCatalogue() then sorts the records
 * into installed ones and new ones, using packageOf() to compare links with package names.
 */
#include "promo/CatalogueBody.h"

#include "engine/base/Json.h"
#include "engine/base/Utf8Text.h"

#include <rapidjson/document.h>

#include <unordered_set>

namespace promo {

namespace {

using rapidjson::Value;

// A number counts only if it is whole and fits 32 bits. A string "5", 5.5 or true all read as 0,
// so is_recommend must be sent as a number.
int32_t intMember(const Value& object, const char* key)
{
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsInt()) return 0;
    return it->value.GetInt();
}

// False when the member is a string too long to keep.
bool textMember(const Value& object, const char* key, std::string& out)
{
    auto it = object.FindMember(key);
    // A missing member or one of another type leaves out as it was, which is no reason to drop the
    // entry.
    if (it == object.MemberEnd() || !it->value.IsString()) return true;
    if (it->value.GetStringLength() > kMaxTextBytes) return false;
    out.assign(it->value.GetString(), it->value.GetStringLength());
    if (!engine::isValidUtf8(out)) out = engine::repairUtf8(out);
    return true;
}

bool readEntry(const Value& e, APP_TYPE& app)
{
    app.app_id = intMember(e, "app_id");
    app.is_recommend = intMember(e, "is_recommend") != 0;
    // Stops at the first oversized text. The record is then only partly filled, and the caller
    // discards it.
    return textMember(e, "app_name", app.app_name) && textMember(e, "app_link", app.app_link) &&
           textMember(e, "app_image", app.app_image) && textMember(e, "ac_image1", app.ac_image1) &&
           textMember(e, "ac_image2", app.ac_image2);
}

} // namespace

CatalogueBody parseCatalogueBody(const uint8_t* data, size_t size, size_t maxEntries)
{
    CatalogueBody out;
    rapidjson::Document doc;
    if (!engine::json::parse(doc, reinterpret_cast<const char*>(data), size, &out.error, kMaxDepth))
        return out;
    // Checked first because FindMember may only be called on an object.
    if (!doc.IsObject()) {
        out.error = "the body is not an object";
        return out;
    }
    auto dataIt = doc.FindMember("data");
    if (dataIt == doc.MemberEnd() || !dataIt->value.IsObject()) {
        out.error = "no object \"data\"";
        return out;
    }
    auto appsIt = dataIt->value.FindMember("apps");
    if (appsIt == dataIt->value.MemberEnd() || !appsIt->value.IsArray()) {
        out.error = "no array \"data\".\"apps\"";
        return out;
    }
    // From here on the body counts as valid, even if the array is empty or every entry is skipped.
    out.valid = true;
    const Value& apps = appsIt->value;
    rapidjson::SizeType count = apps.Size();
    // The limit counts elements, not usable records: of 1200 elements the first 1000 are read, and
    // if 5 of those are skipped, 995 records come out.
    if (count > maxEntries) {
        out.capped = true;
        count = static_cast<rapidjson::SizeType>(maxEntries);
    }
    out.apps.reserve(count);
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        APP_TYPE app;
        if (!apps[i].IsObject() || !readEntry(apps[i], app)) {
            ++out.skipped;
            continue;
        }
        out.apps.push_back(std::move(app));
    }
    return out;
}

std::string packageOf(const std::string& link)
{
    size_t eq = link.find('=');
    // Only the first "=" splits: "a=b=c" gives "b=c", and a link ending in its only "=" gives an
    // empty name.
    return eq == std::string::npos ? link : link.substr(eq + 1);
}

TakenIn takeInCatalogue(const std::vector<APP_TYPE>& entries,
                        const std::vector<std::string>& installedPackages,
                        const std::vector<APP_TYPE>& existing, const std::string& selfPackage)
{
    TakenIn out;
    const std::unordered_set<std::string> installed(installedPackages.begin(), installedPackages.end());
    // Starts with the links the list already holds and grows with each record added, so one lookup
    // catches repeats of both kinds.
    std::unordered_set<std::string> links;
    for (const APP_TYPE& app : existing)
        links.insert(app.app_link);
    for (const APP_TYPE& app : entries) {
        std::string package = packageOf(app.app_link);
        // Tested before the link, so an installed game is never added, whether or not its link is
        // known.
        if (installed.count(package)) {
            out.marked = true;
            // Compared before the name is moved into the result on the next line.
            if (package == selfPackage) out.selfType = app.is_recommend;
            out.installed.push_back(std::move(package));
            continue;
        }
        // A repeated link does not set marked: a body with nothing but known links leaves it
        // false.
        if (!links.insert(app.app_link).second) continue;
        out.marked = true;
        out.added.push_back(app);
    }
    return out;
}

} // namespace promo
