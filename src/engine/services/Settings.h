#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <variant>

namespace engine {

// The key-value settings store: bools, ints and strings kept in "settings.json" in the data folder.
// The file is read on first use and rewritten atomically on every change, so a crash at any moment
// leaves either the old or the new file. A file that cannot be read or parsed, is nested too
// deeply or is larger than kMaxFileSize is set aside as "settings.json.bad-<n>" (never deleted)
// and the store starts from the defaults. Members of other kinds (large or fractional numbers,
// null, arrays, objects: written by a later version or by hand) are kept verbatim through saves.
// A settings file that is a symbolic link stays one: saves replace the file it points to.
// Main thread only.
class Settings {
public:
    static Settings& get();

    static constexpr size_t kMaxFileSize = 1 << 20;
    static constexpr int kMaxDepth = 64;

    // The default data folder: $XDG_CONFIG_HOME/glimmerparlour, else ~/.config/glimmerparlour.
    Settings();
    explicit Settings(std::string dataDir);

    static std::string defaultDataDir();
    // Forgets what was loaded; the next access reads the file in the new folder.
    void setDataDir(std::string dir);
    const std::string& dataDir() const { return dir_; }
    std::string filePath() const;

    bool getBool(const std::string& key, bool fallback = false) const;
    int getInt(const std::string& key, int fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    bool has(const std::string& key) const;

    // The value is kept in memory either way; false when it could not be written to disk.
    bool setBool(const std::string& key, bool value);
    bool setInt(const std::string& key, int value);
    bool setString(const std::string& key, const std::string& value);

    // Reads the file again, dropping what is in memory.
    void reload();

private:
    // A member this store does not read, as its JSON text.
    struct Verbatim {
        std::string json;
        bool operator==(const Verbatim&) const = default;
    };
    using Value = std::variant<bool, int, std::string, Verbatim>;

    template <typename T> T read(const std::string& key, const T& fallback) const;
    bool write(const std::string& key, Value value);
    void ensureLoaded() const;
    void load() const;
    bool parse(const std::string& text) const;
    void keepAside() const;
    bool save() const;

    std::string dir_;
    mutable bool loaded_ = false;
    mutable std::map<std::string, Value> values_;
    bool unsaved_ = false;
};

} // namespace engine
