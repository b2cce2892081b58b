#include "engine/render/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/TextureCache.h"
#include "engine/services/Files.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

uint32_t systemsMade = 0;
constexpr uint32_t kSeedBase = 0x5EED1234u;

class Reader {
public:
    Reader(const rapidjson::Value& object, const std::string& file) : object_(object), file_(file) {}
    bool ok() const { return ok_; }

    void number(const char* name, float& out)
    {
        auto it = object_.FindMember(name);
        if (it == object_.MemberEnd()) return;
        if (!it->value.IsNumber()) return wrong(name, "a number");
        out = static_cast<float>(it->value.GetDouble());
    }
    void integer(const char* name, int& out)
    {
        float v = static_cast<float>(out);
        number(name, v);
        out = static_cast<int>(std::clamp(v, -1.0f, 1e9f));
    }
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
        bool good = v.IsArray() && v.Size() == count;
        for (rapidjson::SizeType i = 0; good && i < count; ++i)
            good = v[i].IsNumber();
        if (!good) return wrong(name, count == 2 ? "an array of 2 numbers" : "an array of 4 numbers");
        for (rapidjson::SizeType i = 0; i < count; ++i)
            out[i] = static_cast<float>(v[i].GetDouble());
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

} // namespace

bool parseParticleConfig(const std::string& json, const std::string& fileName, ParticleConfig& out)
{
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        log::error("ParticleSystem", "%s is not a JSON object", fileName.c_str());
        return false;
    }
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
    if (!r.ok()) return false;
    if (c.texture.empty()) {
        log::error("ParticleSystem", "%s: \"texture\" is missing", fileName.c_str());
        return false;
    }
    if (c.maxParticles > ParticleConfig::kParticleLimit) {
        log::warn("ParticleSystem", "%s: %d particles is too many; keeping %d", fileName.c_str(),
                  c.maxParticles, ParticleConfig::kParticleLimit);
        c.maxParticles = ParticleConfig::kParticleLimit;
    }
    c.maxParticles = std::max(0, c.maxParticles);
    c.emissionRate = std::max(0.0f, c.emissionRate);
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
    std::vector<uint8_t> bytes = Files::get().readBytes(file);
    if (bytes.empty()) {
        log::error("ParticleSystem", "cannot read particle file \"%s\"", file.c_str());
        return false;
    }
    ParticleConfig config;
    if (!parseParticleConfig(std::string(bytes.begin(), bytes.end()), file, config)) return false;
    return init(config);
}

bool ParticleSystem::init(const ParticleConfig& config)
{
    config_ = config;
    texture_ = TextureCache::get().load(config_.texture);
    if (!texture_) {
        log::error("ParticleSystem", "no picture \"%s\" for the particles", config_.texture.c_str());
        return false;
    }
    // Each system its own sequence, all following the game's seed (the default seed gives the
    // sequences this engine always had).
    const uint32_t runSeed = (random::currentSeed() - random::kDefaultSeed) * 2654435761u;
    random_.seed(kSeedBase + runSeed + systemsMade++);
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
    return true;
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    // Removing a node drops its timers, so a system added again schedules itself again.
    if (!isScheduled("particles")) schedule("particles", [this](float dt) { update(dt); });
}

void ParticleSystem::stop() { active_ = false; }

void ParticleSystem::restart()
{
    particles_.clear();
    elapsed_ = 0;
    emitDebt_ = 0;
    active_ = true;
}

float ParticleSystem::vary(float value, float variance)
{
    if (variance == 0) return value;
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    return value + variance * spread(random_);
}

void ParticleSystem::emitOne()
{
    const ParticleConfig& c = config_;
    Particle p;
    p.timeLeft = std::max(0.0f, vary(c.life, c.lifeVariance));
    if (p.timeLeft <= 0) return;
    p.position = {vary(0, c.positionVariance.x), vary(0, c.positionVariance.y)};
    float angle = degToRad(vary(c.angle, c.angleVariance));
    float speed = vary(c.speed, c.speedVariance);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.size = std::max(0.0f, vary(c.startSize, c.startSizeVariance));
    p.sizeStep = (std::max(0.0f, c.endSize) - p.size) / p.timeLeft;
    p.spin = c.startSpin;
    p.spinStep = (c.endSpin - c.startSpin) / p.timeLeft;
    for (int i = 0; i < 4; ++i) {
        p.color[i] = clamp01(vary(c.startColor[i], c.startColorVariance[i]));
        p.colorStep[i] = (clamp01(c.endColor[i]) - p.color[i]) / p.timeLeft;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt)
{
    if (dt < 0) return;
    if (active_) {
        elapsed_ += dt;
        emitDebt_ += static_cast<double>(dt) * config_.emissionRate;
        // A tiny allowance keeps 1/60 s x 60 per second from falling just short of one particle.
        while (emitDebt_ >= 1.0 - 1e-6) {
            emitDebt_ -= 1.0;
            if (particles_.size() < static_cast<size_t>(config_.maxParticles)) emitOne();
        }
        if (config_.duration >= 0 && elapsed_ >= config_.duration) active_ = false;
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeLeft -= dt;
        if (p.timeLeft <= 0) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += config_.gravity * dt;
        p.position += p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.sizeStep * dt);
        p.spin += p.spinStep * dt;
        for (int k = 0; k < 4; ++k)
            p.color[k] = clamp01(p.color[k] + p.colorStep[k] * dt);
        ++i;
    }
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
    float aspect = static_cast<float>(texture_->height()) / static_cast<float>(texture_->width());
    Blend blend = config_.additive ? Blend::Additive : Blend::Normal;
    Color3 tint = color();
    float fade = static_cast<float>(opacity()) / 255.0f;
    for (const Particle& p : particles_) {
        float rad = degToRad(-p.spin);
        float c = std::cos(rad), s = std::sin(rad);
        Affine local{c, s, -s, c, p.position.x, p.position.y};
        float w = p.size, h = p.size * aspect;
        auto channel = [](float v, uint8_t t) {
            return static_cast<uint8_t>(std::lround(v * static_cast<float>(t)));
        };
        Color4 col{channel(p.color[0], tint.r), channel(p.color[1], tint.g), channel(p.color[2], tint.b),
                   static_cast<uint8_t>(std::lround(p.color[3] * fade * 255.0f))};
        renderer.drawQuad(handle, world * local, {-w * 0.5f, -h * 0.5f, w, h}, {0, 0, 1, 1}, col, blend);
    }
}

} // namespace engine
