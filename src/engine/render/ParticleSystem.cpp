/*
 * Turns a JSON particle file, or a config built in code, into a cloud of textured quads that is
 * stepped and drawn with its node. A file passes through Reader, which collects type errors, then
 * through the limits, and only then reaches the init() that loads the texture and seeds the
 * generator. From onEnter() on, a timer calls update(), which first emits new particles and then
 * ages all of them; draw() only reads the result. The particle vector, the emission debt and the
 * active flag are the state shared between those steps. Emission relies on the limits having been
 * applied first.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/TextureCache.h"
#include "engine/services/Files.h"
#include "engine/services/WholeFile.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {

// Goes up by one for each system whose texture loaded, so two systems never share a sequence
// merely by being made in the same run. A system's seed thus depends on how many were made before
// it: creating them in another order changes how each one looks.
uint32_t systemsMade = 0;
constexpr uint32_t kSeedBase = 0x5EED1234u;

// Reads optional members of one JSON object. An absent member leaves the caller's value alone,
// which is how the defaults survive; a wrong type, null included, is logged and remembered in ok_
// while reading goes on. Both the object and the file name are held by reference and must outlive
// the reader.
class Reader {
public:
    Reader(const rapidjson::Value& object, const std::string& file) : object_(object), file_(file) {}
    bool ok() const { return ok_; }

    void number(const char* name, float& out)
    {
        auto it = object_.FindMember(name);
        if (it == object_.MemberEnd()) return;
        if (!it->value.IsNumber()) return wrong(name, "a number");
        out = toFloat(it->value.GetDouble());
    }
    // Goes through number(), so 2.7 becomes 2 and a wrong type leaves the old value. The clamp
    // comes before the cast because converting a float that int cannot hold is undefined. A floor
    // of -1 is enough, since limitParticleConfig() raises negative counts to 0.
    void integer(const char* name, int& out)
    {
        float v = static_cast<float>(out);
        number(name, v);
        out = static_cast<int>(std::clamp(v, -1.0f, 1e9f));
    }
    // Beyond float's range the conversion is undefined; the limits below cut such values anyway.
    static float toFloat(double v) { return static_cast<float>(std::clamp(v, -1e30, 1e30)); }
    void flag(const char* name, bool& out)
    {
        auto it = object_.FindMember(name);
        if (it == object_.MemberEnd()) return;
        if (!it->value.IsBool()) return wrong(name, "true or false");
        out = it->value.GetBool();
    }
    void text(const char* name, std::string& out)
    {
        auto it = object_.FindMember(name);
        if (it == object_.MemberEnd()) return;
        if (!it->value.IsString()) return wrong(name, "a string");
        out = it->value.GetString();
    }
    void numbers(const char* name, float* out, rapidjson::SizeType count)
    {
        auto it = object_.FindMember(name);
        if (it == object_.MemberEnd()) return;
        const auto& v = it->value;
        // All elements are checked before the first is written, so a bad array never leaves `out`
        // half changed. The length must match exactly: a colour of three numbers is an error, not
        // a colour with default alpha.
        bool good = v.IsArray() && v.Size() == count;
        for (rapidjson::SizeType i = 0; good && i < count; ++i)
            good = v[i].IsNumber();
        if (!good) return wrong(name, count == 2 ? "an array of 2 numbers" : "an array of 4 numbers");
        for (rapidjson::SizeType i = 0; i < count; ++i)
            out[i] = toFloat(v[i].GetDouble());
    }
    void point(const char* name, Vec2& out)
    {
        float xy[2] = {out.x, out.y};
        numbers(name, xy, 2);
        out = {xy[0], xy[1]};
    }

private:
    void wrong(const char* name, const char* expected)
    {
        log::error("ParticleSystem", "%s: \"%s\" must be %s", file_.c_str(), name, expected);
        ok_ = false;
    }
    const rapidjson::Value& object_;
    const std::string& file_;
    bool ok_ = true;
};

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Keeps `v` within [low, high]; says so once per member when a file asked for more.
void limit(float& v, float low, float high, const char* name, const std::string& file)
{
    float kept = std::clamp(v, low, high);
    if (kept == v) return;
    if (!file.empty())
        log::warn("ParticleSystem", "%s: \"%s\" %g is out of range; using %g", file.c_str(), name,
                  static_cast<double>(v), static_cast<double>(kept));
    v = kept;
}

} // namespace

void limitParticleConfig(ParticleConfig& c, const std::string& file)
{
    using L = ParticleConfig;
    // Only the upper bound is reported: 20000 is logged and becomes 10000, while -5 quietly
    // becomes 0. The result is later cast to size_t, so it must not stay negative.
    if (c.maxParticles > L::kParticleLimit) {
        if (!file.empty())
            log::warn("ParticleSystem", "%s: %d particles is too many; keeping %d", file.c_str(),
                      c.maxParticles, L::kParticleLimit);
        c.maxParticles = L::kParticleLimit;
    }
    c.maxParticles = std::max(0, c.maxParticles);
    // Negative rates are documented as none at all, so only the top is reported.
    c.emissionRate = std::max(0.0f, c.emissionRate);
    limit(c.emissionRate, 0, L::kRateLimit, "emissionRate", file);
    // Any negative duration means endless emission, so -5 becoming -1 changes nothing but the log.
    limit(c.duration, -1, L::kSecondsLimit, "duration", file);
    // A negative life is let through here; emitOne() makes no particle when the varied life is not
    // above zero.
    limit(c.life, -L::kSecondsLimit, L::kSecondsLimit, "life", file);
    limit(c.lifeVariance, -L::kSecondsLimit, L::kSecondsLimit, "lifeVariance", file);
    limit(c.speed, -L::kSpeedLimit, L::kSpeedLimit, "speed", file);
    limit(c.speedVariance, -L::kSpeedLimit, L::kSpeedLimit, "speedVariance", file);
    limit(c.angle, -L::kDegreesLimit, L::kDegreesLimit, "angle", file);
    limit(c.angleVariance, -L::kDegreesLimit, L::kDegreesLimit, "angleVariance", file);
    limit(c.gravity.x, -L::kSpeedLimit, L::kSpeedLimit, "gravity", file);
    limit(c.gravity.y, -L::kSpeedLimit, L::kSpeedLimit, "gravity", file);
    limit(c.positionVariance.x, -L::kDistanceLimit, L::kDistanceLimit, "positionVariance", file);
    limit(c.positionVariance.y, -L::kDistanceLimit, L::kDistanceLimit, "positionVariance", file);
    limit(c.startSize, -L::kDistanceLimit, L::kDistanceLimit, "startSize", file);
    limit(c.startSizeVariance, -L::kDistanceLimit, L::kDistanceLimit, "startSizeVariance", file);
    limit(c.endSize, -L::kDistanceLimit, L::kDistanceLimit, "endSize", file);
    limit(c.startSpin, -L::kDegreesLimit, L::kDegreesLimit, "startSpin", file);
    limit(c.endSpin, -L::kDegreesLimit, L::kDegreesLimit, "endSpin", file);
    // Colours are clamped to 0..1 where they are used; this only keeps the sums finite.
    for (int i = 0; i < 4; ++i) {
        limit(c.startColor[i], -L::kColorLimit, L::kColorLimit, "startColor", file);
        limit(c.startColorVariance[i], -L::kColorLimit, L::kColorLimit, "startColorVariance", file);
        limit(c.endColor[i], -L::kColorLimit, L::kColorLimit, "endColor", file);
    }
}

bool parseParticleConfig(const std::string& json, const std::string& fileName, ParticleConfig& out)
{
    rapidjson::Document doc;
    std::string why;
    if (!engine::json::parse(doc, json, &why)) {
        log::error("ParticleSystem", "%s is not a JSON object: %s", fileName.c_str(), why.c_str());
        return false;
    }
    if (!doc.IsObject()) {
        log::error("ParticleSystem", "%s is not a JSON object", fileName.c_str());
        return false;
    }
    // Filled apart from `out`, so the caller's config stays as it was whenever parsing fails.
    ParticleConfig c;
    Reader r(doc, fileName);
    r.text("texture", c.texture);
    r.number("duration", c.duration);
    r.number("emissionRate", c.emissionRate);
    r.integer("maxParticles", c.maxParticles);
    r.number("life", c.life);
    r.number("lifeVariance", c.lifeVariance);
    r.number("speed", c.speed);
    r.number("speedVariance", c.speedVariance);
    r.number("angle", c.angle);
    r.number("angleVariance", c.angleVariance);
    r.point("gravity", c.gravity);
    r.point("positionVariance", c.positionVariance);
    r.number("startSize", c.startSize);
    r.number("startSizeVariance", c.startSizeVariance);
    r.number("endSize", c.endSize);
    r.number("startSpin", c.startSpin);
    r.number("endSpin", c.endSpin);
    r.numbers("startColor", c.startColor, 4);
    r.numbers("startColorVariance", c.startColorVariance, 4);
    r.numbers("endColor", c.endColor, 4);
    r.flag("additive", c.additive);
    r.flag("autoRemove", c.autoRemove);
    // Checked after all members have been read, so one run logs every wrong member instead of just
    // the first.
    if (!r.ok()) return false;
    if (c.texture.empty()) {
        log::error("ParticleSystem", "%s: \"texture\" is missing", fileName.c_str());
        return false;
    }
    limitParticleConfig(c, fileName);
    out = c;
    return true;
}

Ref<ParticleSystem> ParticleSystem::create(const std::string& file) { return make<ParticleSystem>(file); }
Ref<ParticleSystem> ParticleSystem::create(const ParticleConfig& config)
{
    return make<ParticleSystem>(config);
}

bool ParticleSystem::init(const std::string& file)
{
    std::string path = Files::get().resolve(file);
    WholeFile bytes;
    // A name that could not be resolved skips the read and leaves `bytes` empty, which ends in the
    // "cannot read" branch below. The size refusal is tested before that one, to give it a message
    // of its own.
    if (!path.empty()) bytes = readWholeFile(path, ParticleConfig::kMaxFileBytes, WholeFile::Kind::Plain);
    if (bytes.outcome == WholeFile::Outcome::TooLarge) {
        log::error("ParticleSystem", "refused particle file \"%s\": larger than %zu MB", file.c_str(),
                   ParticleConfig::kMaxFileBytes >> 20);
        return false;
    }
    if (!bytes.ok() || bytes.bytes.empty()) {
        log::error("ParticleSystem", "cannot read particle file \"%s\"", file.c_str());
        return false;
    }
    ParticleConfig config;
    if (!parseParticleConfig(bytes.bytes, file, config)) return false;
    return init(config);
}

bool ParticleSystem::init(const ParticleConfig& config)
{
    config_ = config;
    // The empty name keeps this silent. It matters for configs built in code; one that came from a
    // file is already within the limits and passes unchanged.
    limitParticleConfig(config_, "");
    texture_ = TextureCache::get().load(config_.texture);
    if (!texture_) {
        log::error("ParticleSystem", "no picture \"%s\" for the particles", config_.texture.c_str());
        return false;
    }
    // Each system its own sequence, all following the game's seed (the default seed gives the
    // sequences this engine always had).
    const uint32_t runSeed = (random::currentSeed() - random::kDefaultSeed) * 2654435761u;
    // Unsigned wrap-around is intended here. With the default seed runSeed is 0, and the third
    // system gets kSeedBase + 2. The multiplier is odd, so different game seeds always give
    // different offsets, and seeds one apart land far from those of neighbouring systems. A seed
    // set by setSeed() must come after init(), or this line replaces it.
    random_.seed(kSeedBase + runSeed + systemsMade++);
    // update() never lets the cloud grow past maxParticles, so this one allocation lasts for the
    // system's life.
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
    return true;
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    // Removing a node drops its timers, so a system added again schedules itself again.
    if (!isScheduled("particles")) schedule("particles", [this](float dt) { update(dt); });
}

// Ends emission only. With autoRemove set, a later update() also takes the node out of its parent
// once the last particle has died.
void ParticleSystem::stop() { active_ = false; }

// The generator is not seeded again, so a restarted system goes on with its sequence and does not
// repeat the first burst.
void ParticleSystem::restart()
{
    particles_.clear();
    elapsed_ = 0;
    emitDebt_ = 0;
    active_ = true;
}

// Spreads evenly around `value`: life 1 with variance 0.2 gives 0.8 to 1.2. A zero variance draws
// no random number, so giving a member its first variance shifts all later values of the same
// seed.
float ParticleSystem::vary(float value, float variance)
{
    if (variance == 0) return value;
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    return value + variance * spread(random_);
}

// The order of the vary() calls is part of the result: swapping two of them changes every cloud
// for a given seed. The braces around the pairs matter too, as they fix left-to-right evaluation
// where function arguments would not.
void ParticleSystem::emitOne()
{
    const ParticleConfig& c = config_;
    Particle p;
    p.timeLeft = std::max(0.0f, vary(c.life, c.lifeVariance));
    // Also protects the divisions by timeLeft below.
    if (p.timeLeft <= 0) return;
    p.position = {vary(0, c.positionVariance.x), vary(0, c.positionVariance.y)};
    float angle = degToRad(vary(c.angle, c.angleVariance));
    float speed = vary(c.speed, c.speedVariance);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.size = std::max(0.0f, vary(c.startSize, c.startSizeVariance));
    // Steps are per second and worked out for each particle, so all reach the same end size
    // whatever they started with: from 24 to 4 over 2 s is -10 per second.
    p.sizeStep = (std::max(0.0f, c.endSize) - p.size) / p.timeLeft;
    p.spin = c.startSpin;
    p.spinStep = (c.endSpin - c.startSpin) / p.timeLeft;
    for (int i = 0; i < 4; ++i) {
        p.color[i] = clamp01(vary(c.startColor[i], c.startColorVariance[i]));
        p.colorStep[i] = (clamp01(c.endColor[i]) - p.color[i]) / p.timeLeft;
    }
    particles_.push_back(p);
}

// New particles are added before the ageing loop, so they take a full step in the frame of their
// birth, and one whose life is no longer than dt is never drawn.
void ParticleSystem::update(float dt)
{
    if (dt < 0) return;
    if (active_) {
        elapsed_ += dt;
        // Owing more than a full cloud would only be dropped at the cap; a bound keeps the loop short.
        emitDebt_ = std::min(emitDebt_ + static_cast<double>(dt) * config_.emissionRate,
                             static_cast<double>(config_.maxParticles));
        // A tiny allowance keeps 1/60 s x 60 per second from falling just short of one particle.
        while (emitDebt_ >= 1.0 - 1e-6) {
            // The debt is paid even when the cloud is full, so missed particles are dropped
            // instead of bursting out later. At 60 per second and dt 0.01 the debt goes 0.6, then
            // 1.2: one particle is born and 0.2 carries over.
            emitDebt_ -= 1.0;
            if (particles_.size() < static_cast<size_t>(config_.maxParticles)) emitOne();
        }
        // Tested after emission, so a duration of 0 still emits one update's share.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) active_ = false;
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeLeft -= dt;
        if (p.timeLeft <= 0) {
            // The last particle fills the gap, which avoids shifting the rest but changes the
            // drawing order. `i` stays put because the particle moved in has not been stepped yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes before position, so gravity already acts in the first step: from rest,
        // with -100 and dt 0.1, the speed becomes -10 and the particle moves by -1.
        p.velocity += config_.gravity * dt;
        p.position += p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.sizeStep * dt);
        p.spin += p.spinStep * dt;
        for (int k = 0; k < 4; ++k)
            p.color[k] = clamp01(p.color[k] + p.colorStep[k] * dt);
        ++i;
    }
    // Must stay the last act of update(), after all use of the particles. An endless system gets
    // here only after stop().
    if (!active_ && particles_.empty() && config_.autoRemove && parent()) {
        Ref<ParticleSystem> keep(this); // removal would free us in the middle of this call
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const Affine& world)
{
    if (particles_.empty() || !texture_) return;
    SDL_Texture* handle = texture_->handle(renderer);
    if (!handle) return;
    // A particle's size is its width; the height follows the picture, so size 24 with a 64x32
    // texture draws 24x12.
    float aspect = static_cast<float>(texture_->height()) / static_cast<float>(texture_->width());
    Blend blend = config_.additive ? Blend::Additive : Blend::Normal;
    Color3 tint = color();
    const Rect visible = texture_->visibleUv();
    float fade = static_cast<float>(opacity()) / 255.0f;
    for (const Particle& p : particles_) {
        float rad = degToRad(-p.spin);
        float c = std::cos(rad), s = std::sin(rad);
        Affine local{c, s, -s, c, p.position.x, p.position.y};
        float w = p.size, h = p.size * aspect;
        auto channel = [](float v, uint8_t t) {
            return static_cast<uint8_t>(std::lround(v * static_cast<float>(t)));
        };
        // Colours were clamped to 0..1 in emitOne() and update(), so each product fits a byte.
        // Node opacity scales only alpha: 0.5 at opacity 128 gives 64.
        Color4 col{channel(p.color[0], tint.r), channel(p.color[1], tint.g), channel(p.color[2], tint.b),
                   static_cast<uint8_t>(std::lround(p.color[3] * fade * 255.0f))};
        // The rectangle is centred on the origin, so a particle spins about its middle and grows
        // evenly to all sides.
        renderer.drawQuad(handle, world * local, {-w * 0.5f, -h * 0.5f, w, h}, {0, 0, 1, 1}, col, blend,
                          &visible);
    }
}

} // namespace engine
