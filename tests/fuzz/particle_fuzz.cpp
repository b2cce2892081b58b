// A particle file over any bytes; a file that reads becomes a system run for a few frames.
#include "FuzzSupport.h"

#include "engine/render/Image.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/Files.h"

#include <cstdlib>

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string picture = [] {
        fuzz::quietLog();
        Files::get().setAssetRoot(fuzz::scratchDir());
        Ref<Image> dot = Image::create(2, 2);
        dot->save(fuzz::scratchDir() + "/dot.png");
        return std::string("dot.png");
    }();
    ParticleConfig config;
    if (!parseParticleConfig(fuzz::text(data, size), "fuzz.plist", config)) return 0;
    config.texture = picture;
    Ref<ParticleSystem> system = ParticleSystem::create(config);
    if (!system) std::abort(); // a config that parsed must make a system
    for (float dt : {1.0f / 60, 1.0f / 60, 0.1f, 5.0f, 1e30f})
        system->update(dt);
    if (system->particleCount() > static_cast<size_t>(ParticleConfig::kParticleLimit)) std::abort();
    return 0;
}
