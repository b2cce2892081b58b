#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {

// The settings of a particle file (docs/particle-format.md). Defaults are those of the format.
struct ParticleConfig {
    std::string texture;
    float duration = 0.5f; // seconds of emission; negative: for ever
    float emissionRate = 60;
    int maxParticles = 100;
    float life = 1.0f, lifeVariance = 0.2f;
    float speed = 120, speedVariance = 30;
    float angle = 90, angleVariance = 180; // degrees, 0 right, 90 up
    Vec2 gravity{0, -100};
    Vec2 positionVariance{10, 10};
    float startSize = 24, startSizeVariance = 8, endSize = 4;
    float startSpin = 0, endSpin = 180;
    float startColor[4] = {1, 1, 1, 1};
    float startColorVariance[4] = {0, 0, 0, 0};
    float endColor[4] = {1, 1, 1, 0};
    bool additive = false;
    bool autoRemove = true;

    // Particle files are a few kilobytes; a larger one is refused unread.
    static constexpr size_t kMaxFileBytes = 16u << 20;
    // Largest particle count a file may ask for; more would only exhaust memory.
    static constexpr int kParticleLimit = 10000;
    // The other numbers are kept within these bounds (far beyond anything visible), so that
    // no sum overflows and no loop runs away.
    static constexpr float kRateLimit = 100000;     // particles per second
    static constexpr float kSecondsLimit = 3600;    // duration, life
    static constexpr float kSpeedLimit = 100000;    // pixels per second (and per second squared)
    static constexpr float kDistanceLimit = 100000; // pixels: sizes, position spread
    static constexpr float kDegreesLimit = 36000;   // angles and spins
    static constexpr float kColorLimit = 16;        // colour channels before their 0..1 clamp
};

// Brings every number of `config` within the limits above; with a file name, logs each change.
void limitParticleConfig(ParticleConfig& config, const std::string& file);

// Reads a particle file's JSON. False, with a log line naming the file and the member, when the
// text is not a JSON object, "texture" is missing, or a member has the wrong type.
bool parseParticleConfig(const std::string& json, const std::string& fileName, ParticleConfig& out);

// A fountain of small textured quads. Particles live in the system's own space, so moving,
// scaling or rotating the node moves the whole cloud. Emission runs on a per-frame update
// scheduled on the node (virtual time); each system draws from its own generator, seeded from a
// fixed value and a counter, so runs repeat exactly.
class ParticleSystem : public Node {
public:
    // A particle file through the search paths; null with a log line when it cannot be used.
    static Ref<ParticleSystem> create(const std::string& file);
    static Ref<ParticleSystem> create(const ParticleConfig& config);

    // No new particles; those alive finish their lives.
    void stop();
    // Starts emitting again from the beginning (the particles alive are dropped).
    void restart();
    bool isActive() const { return active_; }
    size_t particleCount() const { return particles_.size(); }
    const ParticleConfig& config() const { return config_; }
    void setSeed(uint32_t seed) { random_.seed(seed); }

    // One step of the simulation; the node's scheduled update calls it each frame.
    void update(float dt);

    void onEnter() override;
    void draw(Renderer& renderer, const Affine& world) override;
    const char* typeName() const override { return "ParticleSystem"; }

    bool init(const ParticleConfig& config);
    bool init(const std::string& file);

private:
    struct Particle {
        Vec2 position, velocity;
        float timeLeft = 0;
        float size = 0, sizeStep = 0;
        float spin = 0, spinStep = 0;
        float color[4] = {}, colorStep[4] = {};
    };
    float vary(float value, float variance);
    void emitOne();

    ParticleConfig config_;
    Ref<Texture> texture_;
    std::vector<Particle> particles_;
    std::mt19937 random_;
    double elapsed_ = 0;
    double emitDebt_ = 0;
    bool active_ = true;
};

} // namespace engine
