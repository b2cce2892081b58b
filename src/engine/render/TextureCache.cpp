#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/render/AssetPath.h"
#include "engine/scene/Director.h"

namespace engine {

TextureCache& TextureCache::get()
{
    static TextureCache* cache = new TextureCache(); // lives for the process, like the director
    return *cache;
}

TextureCache::TextureCache()
{
    Director::get().addPurgeHook([this] { purgeUnused(); });
}

Ref<Texture> TextureCache::load(const std::string& name)
{
    if (name.empty()) {
        log::error("TextureCache", "no picture name given");
        return nullptr;
    }
    if (auto made = textures_.find(name); made != textures_.end()) return made->second;
    std::string path = resolveAssetPath(name);
    if (path.empty()) {
        log::error("TextureCache", "missing picture \"%s\"", name.c_str());
        return nullptr;
    }
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    // Nothing reads a file picture's pixels through its texture (the paint chain decodes its
    // own): it is decoded when first drawn, and the GPU copy is then the only one.
    int width = 0, height = 0;
    if (!Image::readSize(path, width, height)) {
        log::error("TextureCache", "missing or bad picture \"%s\"", name.c_str());
        return nullptr;
    }
    Ref<Texture> texture = Texture::createFromFile(path, width, height);
    if (!texture) return nullptr;
    textures_[path] = texture;
    return texture;
}

void TextureCache::add(const std::string& name, Ref<Texture> texture)
{
    if (name.empty() || !texture) return;
    textures_[name] = std::move(texture);
}

void TextureCache::purgeUnused()
{
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's own reference; one sprite holding the texture makes it 2, and
        // the entry stays.
        if (it->second->refCount() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::clear() { textures_.clear(); }

} // namespace engine
