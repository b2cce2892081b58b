/*
 * Checks particle systems from their JSON description to the pixels they draw. A table of small
 * records goes through the parser alone, then systems built from files or from a config in code
 * are stepped and their live particle count is read. Systems placed in the running scene are
 * stepped by the Director at 60 frames a second, so frame counts below convert to seconds; others
 * are updated by hand with a chosen time step. The expected counts lean on the config defaults,
 * such as a rate of about 60 a second, so changing a default can break tests that never mention
 * it.
 */
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/RenderFixture.h"

#include <cmath>
#include <fstream>

using namespace engine;

namespace {

// One row of the parser table. The log fragment is looked for only when ok is false, so accepted
// rows leave it empty.
struct ParseCase {
    const char* name;
    std::string json;
    bool ok;
    const char* logFragment; // expected in the log when refused
};

// The CTest name carries the printed case: its label, never the bytes of the record.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class RenderParticleParse : public gptest::RenderFixture, public ::testing::WithParamInterface<ParseCase> {};

} // namespace

TEST_P(RenderParticleParse, AcceptsOrNamesTheMember)
{
    const ParseCase& c = GetParam();
    ParticleConfig config;
    // The second argument is the name the parser puts in front of its complaints, which is why
    // some expected fragments begin with it; no file of that name is opened here.
    EXPECT_EQ(parseParticleConfig(c.json, "xiaoxing.plist", config), c.ok) << c.name;
    if (!c.ok) {
        EXPECT_TRUE(logged(c.logFragment)) << c.name << ": no log line with " << c.logFragment;
    }
}

// The two deep rows differ. The first is 200000 unclosed brackets, which must be refused as bad
// JSON without exhausting the stack. The second is well-formed and its deep value sits in an
// unknown member, which would otherwise be ignored, so it shows that the nesting limit holds there
// too.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderParticleParse,
    ::testing::Values(
        ParseCase{"minimal", R"({"texture": "star.png"})", true, ""},
        ParseCase{"unknown member ignored", R"({"texture": "s.png", "sparkle": "yes"})", true, ""},
        ParseCase{"no texture", R"({"speed": 3})", false, "xiaoxing.plist: \"texture\" is missing"},
        ParseCase{"number as text", R"({"texture": "s.png", "speed": "fast"})", false,
                  "xiaoxing.plist: \"speed\" must be a number"},
        ParseCase{"short gravity", R"({"texture": "s.png", "gravity": [1]})", false, "\"gravity\""},
        ParseCase{"colour of text", R"({"texture": "s.png", "endColor": [1, 1, "a", 1]})", false,
                  "\"endColor\""},
        ParseCase{"flag as number", R"({"texture": "s.png", "autoRemove": 1})", false, "\"autoRemove\""},
        ParseCase{"texture as number", R"({"texture": 5})", false, "\"texture\" must be a string"},
        ParseCase{"not json", "{texture: star}", false, "not a JSON object"},
        ParseCase{"array", "[1, 2]", false, "not a JSON object"},
        ParseCase{"empty", "", false, "not a JSON object"},
        ParseCase{"deep", std::string(200000, '['), false, "not a JSON object"},
        ParseCase{"deep member",
                  R"({"texture": "s.png", "notes": )" + std::string(300, '[') + std::string(300, ']') + "}",
                  false, "nested"}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n) {
            // Test names may hold only letters, digits and underscores, so "no texture" becomes
            // "no_texture". The cast matters because isalnum is undefined for negative char
            // values. Two labels that differ only in punctuation would collide.
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

class RenderParticles : public gptest::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        scene_ = Scene::create();
        // The scene must be running before a test calls advance, since that is what steps the
        // systems added to it.
        Director::get().runScene(scene_);
        star_ = writePicture("star.png", *solidImage(8, 8, {255, 255, 255, 255}));
    }
    // Defaults plus a picture that exists; without a texture that loads, create returns null.
    ParticleConfig config() const
    {
        ParticleConfig c;
        c.texture = star_;
        return c;
    }
    Ref<Scene> scene_;
    std::string star_;
};

TEST_F(RenderParticles, ReadsDefaultsAndValuesFromAFile)
{
    std::string file = tempDir() + "/xiaoxing.plist";
    std::ofstream(file) << R"({"texture": ")" << star_ << R"(", "emissionRate": 30, "gravity": [5, 6],
        "startColor": [1, 0.5, 0, 1], "additive": true})";
    Ref<ParticleSystem> p = ParticleSystem::create(file);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->config().emissionRate, 30);
    EXPECT_EQ(p->config().gravity, Vec2(5, 6));
    EXPECT_EQ(p->config().startColor[1], 0.5f);
    EXPECT_TRUE(p->config().additive);
    EXPECT_EQ(p->config().maxParticles, 100); // default kept
    EXPECT_EQ(p->config().duration, 0.5f);
    // Both failures give a null Ref: a description that is not there, and a valid config whose
    // picture is not there.
    EXPECT_FALSE(ParticleSystem::create(tempDir() + "/missing.plist"));
    ParticleConfig noPicture = config();
    noPicture.texture = tempDir() + "/nothing.png";
    EXPECT_FALSE(ParticleSystem::create(noPicture));
}

TEST_F(RenderParticles, AFileOverTheSizeCapIsRefusedUnreadWithOneLine)
{
    std::string file = tempDir() + "/huge.plist";
    // The record is valid and trailing spaces are legal JSON, so size alone can cause the refusal:
    // the padding equals the cap, and the record in front pushes the file over it.
    std::ofstream(file) << R"({"texture": ")" << star_ << R"("})"
                        << std::string(ParticleConfig::kMaxFileBytes, ' ');
    size_t before = logLines().size();
    EXPECT_FALSE(ParticleSystem::create(file));
    // Exactly one new line, so a refusal that also logged a parse error would fail here.
    ASSERT_EQ(logLines().size(), before + 1);
    EXPECT_NE(logLines().back().find("larger than 16 MB"), std::string::npos) << logLines().back();
}

TEST_F(RenderParticles, EmitsAtItsRateUpToTheCap)
{
    ParticleConfig c = config();
    c.duration = -1;
    c.emissionRate = 60;
    // A fixed life of 10 s outlasts the 150 frames (2.5 s) run here, so no particle dies and the
    // count equals what was emitted.
    c.life = 10;
    c.lifeVariance = 0;
    c.maxParticles = 100;
    Ref<ParticleSystem> p = ParticleSystem::create(c);
    scene_->addChild(p);
    Director::get().advance(60);
    EXPECT_NEAR(static_cast<double>(p->particleCount()), 60.0, 1.0);
    Director::get().advance(30);
    EXPECT_NEAR(static_cast<double>(p->particleCount()), 90.0, 1.0);
    // 60 more frames would bring 90 to 150, but the cap holds it at 100. The system stays active
    // because a duration of -1 has no end.
    Director::get().advance(60);
    EXPECT_EQ(p->particleCount(), 100u);
    EXPECT_TRUE(p->isActive());
}

TEST_F(RenderParticles, AbsurdNumbersAreClampedAndEveryFrameEnds)
{
    struct Case {
        const char* member;
        const char* value;
    };
    // Values are kept as text so they reach the parser as written. Some, such as 1e39 and 1e300,
    // fit a double but not a float, so the narrowing is exercised as well as the limits.
    const Case cases[] = {
        {"emissionRate", "1e30"},
        {"emissionRate", "1e308"},
        {"emissionRate", "-1e30"},
        {"maxParticles", "1e30"},
        {"maxParticles", "-5"},
        {"life", "1e30"},
        {"life", "-1e30"},
        {"lifeVariance", "1e38"},
        {"speed", "1e300"},
        {"speedVariance", "-1e300"},
        {"startSize", "1e39"},
        {"startSizeVariance", "1e30"},
        {"endSize", "-1e30"},
        {"duration", "1e30"},
        {"duration", "-1e30"},
        {"angle", "1e30"},
        {"startSpin", "-1e30"},
        {"endSpin", "1e30"},
        {"gravity", "[1e30, -1e30]"},
        {"positionVariance", "[1e300, 1e300]"},
        {"startColor", "[1e30, -1e30, 1e30, 1e30]"},
        {"endColor", "[1e300, 1, 1, 1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + c.value);
        ParticleConfig parsed;
        // The huge rate and endless duration are in each record, so each row also runs under heavy
        // emission. Rows for emissionRate or duration therefore name that member twice, and the
        // parser must still accept them.
        std::string json = std::string(R"({"texture": ")") + star_ +
                           R"(", "emissionRate": 1e30, "duration": -1, ")" + c.member + R"(": )" + c.value +
                           "}";
        ASSERT_TRUE(parseParticleConfig(json, "absurd.plist", parsed));
        EXPECT_LE(parsed.emissionRate, ParticleConfig::kRateLimit);
        EXPECT_LE(parsed.maxParticles, ParticleConfig::kParticleLimit);
        EXPECT_LE(std::fabs(parsed.speed), ParticleConfig::kSpeedLimit);
        EXPECT_LE(std::fabs(parsed.life), ParticleConfig::kSecondsLimit);
        Ref<ParticleSystem> p = ParticleSystem::create(parsed);
        ASSERT_TRUE(p);
        scene_->addChild(p);
        Director::get().advance(3); // returns: the emission debt stays bounded
        EXPECT_LE(p->particleCount(), static_cast<size_t>(ParticleConfig::kParticleLimit));
        // Time steps near the largest float must neither hang the emission loop nor push the count
        // past the limit.
        p->update(1e30f);
        p->update(3.4e38f);
        EXPECT_LE(p->particleCount(), static_cast<size_t>(ParticleConfig::kParticleLimit));
        // Clears the scene for the next row, so earlier systems do not go on being stepped.
        p->removeFromParent();
    }
    // A system made in code is held to the same limits.
    ParticleConfig wild = config();
    wild.emissionRate = 1e30f;
    wild.maxParticles = 1 << 30;
    wild.duration = -1;
    wild.life = 100;
    Ref<ParticleSystem> p = ParticleSystem::create(wild);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->config().maxParticles, ParticleConfig::kParticleLimit);
    p->update(1.0f / 60);
    // One frame at the clamped rate emits a sixtieth of it; the full second that follows is enough
    // to reach the particle limit.
    EXPECT_NEAR(static_cast<double>(p->particleCount()), ParticleConfig::kRateLimit / 60, 1.0);
    p->update(1.0f);
    EXPECT_EQ(p->particleCount(), static_cast<size_t>(ParticleConfig::kParticleLimit));
}

TEST_F(RenderParticles, StopsAfterItsDurationAndRemovesItself)
{
    ParticleConfig c = config();
    c.duration = 0.5f;
    c.life = 1.0f;
    c.lifeVariance = 0;
    Ref<ParticleSystem> p = ParticleSystem::create(c);
    scene_->addChild(p);
    // 31 frames is just past the 0.5 s duration, so about 30 particles were emitted. The last of
    // them, born near 0.5 s, live until about 1.5 s or frame 90: at frame 61 the system is still
    // in the scene, at frame 101 it is gone. The local Ref keeps it readable after removal.
    Director::get().advance(31);
    EXPECT_FALSE(p->isActive());
    size_t emitted = p->particleCount();
    EXPECT_NEAR(static_cast<double>(emitted), 30.0, 1.0);
    Director::get().advance(30);
    EXPECT_EQ(p->parent(), scene_.get()); // the last particles still live
    Director::get().advance(40);
    EXPECT_EQ(p->parent(), nullptr);
    EXPECT_EQ(p->particleCount(), 0u);

    c.autoRemove = false;
    Ref<ParticleSystem> kept = ParticleSystem::create(c);
    scene_->addChild(kept);
    // Two seconds is well past the last particle's death, so only the cleared flag keeps it in the
    // scene.
    Director::get().advance(120);
    EXPECT_EQ(kept->parent(), scene_.get());
}

TEST_F(RenderParticles, StopEndsEmissionOnly)
{
    ParticleConfig c = config();
    c.duration = -1;
    c.life = 1;
    c.lifeVariance = 0;
    Ref<ParticleSystem> p = ParticleSystem::create(c);
    scene_->addChild(p);
    Director::get().advance(10);
    p->stop();
    size_t alive = p->particleCount();
    Director::get().advance(10);
    // Frame 20 is still within the 1 s life of the oldest particle, so an equal count means none
    // were added. By frame 80 those born up to frame 10 have expired and the system removes
    // itself.
    EXPECT_EQ(p->particleCount(), alive);
    Director::get().advance(60);
    EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(RenderParticles, SameSeedSameCloud)
{
    auto run = [&](uint32_t seed) {
        Ref<ParticleSystem> p = ParticleSystem::create(config());
        // The seed has to be set before the first update, because particles take their random
        // values as they are emitted.
        p->setSeed(seed);
        p->setPosition(100, 100);
        for (int i = 0; i < 20; ++i)
            p->update(1 / 60.f);
        return renderToImage(p, 200, 200);
    };
    Ref<Image> a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(0, memcmp(a->data(), b->data(), a->byteLength()));
    EXPECT_NE(0, memcmp(a->data(), c->data(), a->byteLength()));
    int ink = 0;
    // Counts pixels with any alpha, starting at byte 3 of each four, so that two blank pictures
    // cannot pass as the same cloud.
    for (size_t i = 3; i < a->byteLength(); i += 4)
        ink += a->data()[i] > 0;
    EXPECT_GT(ink, 100);
}

TEST_F(RenderParticles, AdditiveParticlesBrighten)
{
    ParticleConfig c = config();
    // With no spread, speed or gravity both particles stay on one spot, and equal start and end
    // red keeps their colour from changing with age.
    c.positionVariance = {0, 0};
    c.speed = c.speedVariance = 0;
    c.gravity = {0, 0};
    c.startSizeVariance = 0;
    c.startColor[0] = 0.5f, c.startColor[1] = c.startColor[2] = 0;
    c.endColor[0] = 0.5f, c.endColor[1] = c.endColor[2] = 0, c.endColor[3] = 1;
    c.additive = true;
    Ref<Node> root = Node::create();
    Ref<ParticleSystem> p = ParticleSystem::create(c);
    p->setPosition(16, 16);
    root->addChild(p);
    for (int i = 0; i < 2; ++i)
        p->update(1 / 60.f); // two particles on the same spot
    ASSERT_EQ(p->particleCount(), 2u);
    Ref<Image> out = renderToImage(root, 32, 32, {0, 0, 0, 255});
    // Each particle adds about 128 of red, so two reach 255. Ordinary blending could not rise
    // above 128, whatever the order.
    EXPECT_TRUE(near(pixelAt(*out, 16, 16), {255, 0, 0, 255}, 4)) << gptest::describe(pixelAt(*out, 16, 16));
}
