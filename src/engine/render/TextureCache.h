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
    // Drops the textures held only by the cache.
    void purgeUnused();
    void clear();
    size_t size() const { return textures_.size(); }

private:
    TextureCache();
    std::unordered_map<std::string, Ref<Texture>> textures_;
};

} // namespace engine
