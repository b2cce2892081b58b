/*
 * Holds named values in a sorted map and mirrors that map to one JSON file. The typed getters,
 * has() and the setters go through ensureLoaded(), so a write starts from what the file held
 * rather than from an empty map. Loading turns each JSON member into one alternative of the
 * variant, and save() turns it back, rewriting the whole file for a single changed key. The const
 * methods fill the map lazily, which is why it and the loaded flag are mutable.
 */
#include "engine/services/Settings.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/WholeFile.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <pwd.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

const char* const kFileName = "settings.json";

// An empty HOME counts as unset and falls through to the password database. The result is empty
// when neither names a folder.
std::string homeDir()
{
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

} // namespace

Settings& Settings::get()
{
    // Built on the first call, so the environment is consulted then; later changes to it do not
    // move the folder.
    static Settings settings;
    return settings;
}

Settings::Settings() : dir_(defaultDataDir()) {}

Settings::Settings(std::string dataDir) : dir_(std::move(dataDir)) {}

std::string Settings::defaultDataDir()
{
    // Relative values of XDG_CONFIG_HOME are invalid by the XDG rules and are ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "glimmerparlour").string();
    std::string home = homeDir();
    if (!home.empty()) return (fs::path(home) / ".config" / "glimmerparlour").string();
    // With no home known the path is relative, so the folder depends on the working directory.
    return "glimmerparlour-data";
}

void Settings::setDataDir(std::string dir)
{
    dir_ = std::move(dir);
    loaded_ = false;
    // The flag spoke of the old folder. Values that a failed write left only in memory are dropped
    // here too.
    unsaved_ = false;
    values_.clear();
}

std::string Settings::filePath() const { return (fs::path(dir_) / kFileName).string(); }

void Settings::reload()
{
    loaded_ = false;
    unsaved_ = false;
    values_.clear();
    // Reads at once, whereas setDataDir leaves the reading to the next access.
    ensureLoaded();
}

void Settings::ensureLoaded() const
{
    if (loaded_) return;
    // Set whatever load() finds: a missing or bad file counts as loaded with no values, so it is
    // not tried and logged again on each access.
    loaded_ = true;
    load();
}

void Settings::load() const
{
    std::string path = filePath();
    removeStaleTemporaries(path);
    // Only a plain file: a pipe or a device in the data folder would hold the launch for ever.
    WholeFile file = readWholeFile(path, kMaxFileSize, WholeFile::Kind::Plain);
    switch (file.outcome) {
    case WholeFile::Outcome::Missing:
        return;
    case WholeFile::Outcome::NotPlain: // a folder, a pipe, a device
    case WholeFile::Outcome::Failed:
        // A folder arrives with EISDIR, but a pipe or device with error 0, which strerror would
        // describe as success.
        log::warn("Settings", "cannot read %s (%s); using defaults", path.c_str(),
                  file.error ? std::strerror(file.error) : "not a plain file");
        keepAside();
        return;
    case WholeFile::Outcome::TooLarge:
        log::warn("Settings", "%s is larger than %zu bytes; using defaults", path.c_str(), kMaxFileSize);
        keepAside();
        return;
    case WholeFile::Outcome::Ok:
        break;
    }
    if (!parse(file.bytes)) {
        log::warn("Settings", "%s is not a settings file; using defaults", path.c_str());
        values_.clear();
        keepAside();
    }
}

bool Settings::parse(const std::string& text) const
{
    rapidjson::Document doc;
    std::string why;
    if (!json::parse(doc, text, &why, kMaxDepth)) {
        log::warn("Settings", "%s", why.c_str());
        return false;
    }
    // Well-formed JSON is not enough: a top-level array such as [1] is refused, since only an
    // object has keys.
    if (!doc.IsObject()) return false;
    for (auto& m : doc.GetObject()) {
        std::string key(m.name.GetString(), m.name.GetStringLength());
        const auto& v = m.value;
        if (v.IsBool()) {
            values_[key] = v.GetBool();
        } else if (v.IsInt()) {
            values_[key] = v.GetInt();
        } else if (v.IsString()) {
            values_[key] = std::string(v.GetString(), v.GetStringLength());
        } else {
            // 3000000000 does not fit an int and 1.5 is not one, so both end up here, as do null,
            // arrays and objects.
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            v.Accept(writer);
            values_[key] = Verbatim{std::string(buffer.GetString(), buffer.GetSize())};
        }
    }
    return true;
}

// The bad file may hold the player's only copy of something; it is renamed, never deleted.
void Settings::keepAside() const
{
    std::string path = filePath();
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path + ".bad-" + std::to_string(n);
        std::error_code ec;
        // A rename would replace an existing target, so the first free number is taken: with
        // .bad-1 present, .bad-2. Looking at the link itself makes a dangling one count as taken.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(path, aside, ec);
        if (ec) {
            log::error("Settings", "cannot set %s aside: %s", path.c_str(), ec.message().c_str());
        } else {
            log::warn("Settings", "kept the unreadable settings as %s", aside.c_str());
        }
        return;
    }
    log::error("Settings", "too many files set aside next to %s", path.c_str());
}

bool Settings::save() const
{
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) {
        log::error("Settings", "cannot create %s: %s", dir_.c_str(), ec.message().c_str());
        return false;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : values_) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        // The variant holds exactly one alternative, so just one of these four tests writes a
        // value after the key.
        if (const bool* b = std::get_if<bool>(&value)) writer.Bool(*b);
        if (const int* i = std::get_if<int>(&value)) writer.Int(*i);
        if (const std::string* s = std::get_if<std::string>(&value))
            writer.String(s->data(), static_cast<rapidjson::SizeType>(s->size()));
        // The stored text goes out as it is. The writer checks the type argument only where a key
        // is due, so one constant also serves numbers, null and arrays.
        if (const Verbatim* raw = std::get_if<Verbatim>(&value))
            writer.RawValue(raw->json.data(), raw->json.size(), rapidjson::kObjectType);
    }
    writer.EndObject();
    std::string error;
    if (!writeFileAtomically(filePath(), buffer.GetString(), buffer.GetSize(), &error)) {
        log::error("Settings", "not saved: %s", error.c_str());
        return false;
    }
    return true;
}

template <typename T> T Settings::read(const std::string& key, const T& fallback) const
{
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // Kinds are not converted: a stored 1 read through getBool gives the fallback, and the 1 stays
    // in the map.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    log::warn("Settings", "key \"%s\" holds another kind of value; using the default", key.c_str());
    return fallback;
}

bool Settings::write(const std::string& key, Value value)
{
    ensureLoaded();
    auto it = values_.find(key);
    // An unchanged value needs no write, unless an earlier write never reached the disk.
    if (it != values_.end() && it->second == value && !unsaved_) return true;
    values_[key] = std::move(value);
    // Each save writes the whole map, so one success also brings earlier failed changes to disk.
    // If setting "a" to 5 fails, setting it to 5 again skips the early return above and retries.
    unsaved_ = !save();
    return !unsaved_;
}

bool Settings::getBool(const std::string& key, bool fallback) const { return read<bool>(key, fallback); }
int Settings::getInt(const std::string& key, int fallback) const { return read<int>(key, fallback); }
std::string Settings::getString(const std::string& key, const std::string& fallback) const
{
    return read<std::string>(key, fallback);
}

bool Settings::has(const std::string& key) const
{
    ensureLoaded();
    // True for a member of whatever kind, so a typed getter may still return its fallback for a
    // key that exists.
    return values_.count(key) != 0;
}

bool Settings::setBool(const std::string& key, bool value) { return write(key, value); }
bool Settings::setInt(const std::string& key, int value) { return write(key, value); }
bool Settings::setString(const std::string& key, const std::string& value) { return write(key, value); }

} // namespace engine
