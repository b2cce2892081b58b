#pragma once

#include "engine/render/Texture.h"

#include <string>
#include <unordered_map>

namespace engine {

// Textures of picture files, keyed by the resolved path, so every sprite of one file shares one
// texture. Registered with the director's purge hooks: a purge drops what nobody else holds.
class TextureCache {
public:
    static TextureCache& get();

    // The texture of a picture file (a name through the search paths); null with a log line
    // when the file is missing or not a picture. Failures are not remembered.
    Ref<Texture> load(const std::string& name);
    // Registers a picture made in code under a name, so sprites, buttons and particle files can
    // ask for it like a file. Such names are looked up before the search paths (and, like any
    // other entry, dropped by a purge once nothing else holds them).
    void add(const std::string& name, Ref<Texture> texture);
    // Drops the textures held only by the cache.
    void purgeUnused();
    void clear();
    size_t size() const { return textures_.size(); }

private:
    TextureCache();
    std::unordered_map<std::string, Ref<Texture>> textures_;
};

} // namespace engine
