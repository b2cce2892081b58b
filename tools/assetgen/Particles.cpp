// Particle files (JSON in the game's ".plist" names) and their textures.
#include "Makers.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <array>

namespace assetgen {

namespace {

// makeParticles fills this by position, so the order of the fields matters as much as their types.
// Swapping two neighbouring doubles would still compile and quietly give every emitter wrong
// values. Add a field only together with a value in each of the five lists and a line in json().
struct Emitter {
    std::string texture;
    // A duration of -1 marks an emitter with no set end, such as the shower that runs as long as
    // the drag. For the timed ones, rate times duration gives the number emitted: 200 * 0.15 = 30
    // for the small stars, exactly their maximum, and 120 * 0.3 = 36 for the large sparkle, below
    // its 40.
    double duration, emissionRate;
    // For endless emitters, rate times the longest life estimates how many are alive at once. The
    // shower needs 70 * 0.75, about 53 of its 80, and the perfume 30 * 1.4 = 42 of its 50. Raising
    // a rate or a life may call for a higher maximum too.
    int maxParticles;
    // Angles are in degrees, counted anticlockwise from the right with y pointing up: 90 rises and
    // 235 points down and to the left, as the shower needs. A variance of 180 covers the full
    // circle, which makes a burst go out in all directions.
    double life, lifeVariance, speed, speedVariance, angle, angleVariance;
    // Negative y pulls downwards, so the stars and drops fall, while the perfume's 20 lifts its
    // mist further.
    std::array<double, 2> gravity, positionVariance;
    // The mist grows from 18 to 60 as it spreads; the other four emitters shrink over their life.
    double startSize, startSizeVariance, endSize, startSpin, endSpin;
    // Red, green, blue and alpha in the range 0 to 1. Each emitter ends with alpha 0, so its
    // particles fade out instead of vanishing suddenly. Base plus variance stays within 1: the
    // small stars' green is 0.85 with 0.15, which reaches exactly 1.
    std::array<double, 4> startColor, startColorVariance, endColor;
    // Both emitters that use the spark texture are additive. The two timed bursts leave autoRemove
    // false, and the three endless ones set it.
    bool additive, autoRemove;
};

// Keys are written as literal strings, so renaming a field of Emitter leaves the file format
// unchanged, while changing a string here alters it.
std::string json(const Emitter& e)
{
    rapidjson::StringBuffer buf;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buf);
    w.SetIndent(' ', 2);
    // RapidJSON cuts digits after the third decimal place rather than rounding. The values below
    // have at most two, so none of them loses anything.
    w.SetMaxDecimalPlaces(3);
    w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    // Values must be finite: by default RapidJSON refuses NaN and infinity, which would leave a
    // key without a value. Whole numbers keep a decimal part, so 160 is written as 160.0.
    auto num = [&](const char* k, double v) {
        w.Key(k);
        w.Double(v);
    };
    // The pointer carries no length, so n has to match the array: 2 for vectors and 4 for colours.
    auto arr = [&](const char* k, const double* v, int n) {
        w.Key(k);
        w.StartArray();
        for (int i = 0; i < n; ++i)
            w.Double(v[i]);
        w.EndArray();
    };
    w.StartObject();
    w.Key("texture");
    w.String(e.texture.c_str());
    num("duration", e.duration);
    num("emissionRate", e.emissionRate);
    w.Key("maxParticles");
    w.Int(e.maxParticles);
    num("life", e.life);
    num("lifeVariance", e.lifeVariance);
    num("speed", e.speed);
    num("speedVariance", e.speedVariance);
    num("angle", e.angle);
    num("angleVariance", e.angleVariance);
    arr("gravity", e.gravity.data(), 2);
    arr("positionVariance", e.positionVariance.data(), 2);
    num("startSize", e.startSize);
    num("startSizeVariance", e.startSizeVariance);
    num("endSize", e.endSize);
    num("startSpin", e.startSpin);
    num("endSpin", e.endSpin);
    arr("startColor", e.startColor.data(), 4);
    arr("startColorVariance", e.startColorVariance.data(), 4);
    arr("endColor", e.endColor.data(), 4);
    w.Key("additive");
    w.Bool(e.additive);
    w.Key("autoRemove");
    w.Bool(e.autoRemove);
    w.EndObject();
    return std::string(buf.GetString(), buf.GetSize()) + "\n";
}

// Shapes are white or nearly white, so the tint can come from each emitter's colours and one
// texture can serve several effects. The file names must equal the texture strings in
// makeParticles, as nothing here compares them.
void textures(Pack& pack)
{
    {
        Canvas c(64, 64);
        c.star(32, 34, 30, 12, 5);
        c.fillRadial(32, 32, 2, 30,
                     {{0, hex(0xffffff)}, {0.7, hex(0xffffff, 0.95)}, {1, hex(0xffffff, 0.7)}});
        pack.picture("particle/star.png", c);
    }
    {
        Canvas c(64, 64);
        c.circle(32, 32, 31);
        // The glow reaches alpha 0 at radius 31, the same as the circle, so no hard edge shows. A
        // thin four-pointed star is then laid over it for the rays.
        c.fillRadial(32, 32, 0, 31, {{0, hex(0xffffff)}, {0.25, hex(0xffffff, 0.8)}, {1, hex(0xffffff, 0)}});
        c.star(32, 32, 30, 3, 4);
        c.fill(hex(0xffffff, 0.9));
        pack.picture("particle/spark.png", c);
    }
    {
        Canvas c(32, 48);
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        // The outline runs from the point at the top round to the bottom and back. Its left half
        // mirrors the right about x = 16, so matching x values add up to 32, such as 22 and 10 or
        // 30 and 2. Move both sides together to keep the drop even.
        cairo_move_to(cr, 16, 2);
        cairo_curve_to(cr, 22, 16, 30, 24, 30, 32);
        cairo_curve_to(cr, 30, 41, 23, 46, 16, 46);
        cairo_curve_to(cr, 9, 46, 2, 41, 2, 32);
        cairo_curve_to(cr, 2, 24, 10, 16, 16, 2);
        cairo_close_path(cr);
        c.fillLinear(0, 0, 32, 48, {{0, hex(0xffffff, 0.95)}, {1, hex(0xd8f4ff, 0.85)}});
        c.ellipse(11, 32, 3, 6);
        c.fill(hex(0xffffff));
        pack.picture("particle/drop.png", c);
    }
    {
        Canvas c(64, 64);
        c.circle(32, 32, 31);
        // Alpha has already dropped to 0.35 at 60 percent of the radius, so overlapping puffs
        // blend softly without visible rims.
        c.fillRadial(32, 32, 0, 31,
                     {{0, hex(0xffffff, 0.8)}, {0.6, hex(0xffffff, 0.35)}, {1, hex(0xffffff, 0)}});
        pack.picture("particle/mist.png", c);
    }
}

} // namespace

// Writes the textures and then five emitters that refer to them by name. Values in each list
// follow the field order of Emitter, from the texture to autoRemove. The star's list, for example,
// reads duration 0.15, rate 200, maximum 30, life 0.7 with variance 0.2, speed 160 with variance
// 60, then angle 90 with variance 180.
void makeParticles(Pack& pack)
{
    textures(pack);
    // A quick burst of small golden and pink stars (taps, treated marks).
    pack.particle("particle/xiaoxing.plist", json({"particle/star.png",
                                                   0.15,
                                                   200,
                                                   30,
                                                   0.7,
                                                   0.2,
                                                   160,
                                                   60,
                                                   90,
                                                   180,
                                                   {0, -160},
                                                   {6, 6},
                                                   26,
                                                   10,
                                                   4,
                                                   0,
                                                   270,
                                                   {1, 0.85, 0.4, 1},
                                                   {0, 0.15, 0.3, 0},
                                                   {1, 0.6, 0.8, 0},
                                                   false,
                                                   false}));
    // A large sparkle of the show scene.
    pack.particle("particle/daxing.plist", json({"particle/spark.png",
                                                 0.3,
                                                 120,
                                                 40,
                                                 1.2,
                                                 0.3,
                                                 110,
                                                 40,
                                                 90,
                                                 180,
                                                 {0, -40},
                                                 {20, 20},
                                                 48,
                                                 16,
                                                 6,
                                                 0,
                                                 180,
                                                 {1, 0.95, 0.8, 1},
                                                 {0, 0.05, 0.2, 0},
                                                 {1, 0.7, 0.85, 0},
                                                 true,
                                                 false}));
    // The shower's water: drops thrown down and to the left, for as long as the drag lasts.
    pack.particle("particle/pentou.plist", json({"particle/drop.png",
                                                 -1,
                                                 70,
                                                 80,
                                                 0.6,
                                                 0.15,
                                                 260,
                                                 50,
                                                 235,
                                                 14,
                                                 {0, -500},
                                                 {10, 6},
                                                 16,
                                                 5,
                                                 10,
                                                 0,
                                                 0,
                                                 {0.8, 0.93, 1, 0.95},
                                                 {0.1, 0.05, 0, 0},
                                                 {0.7, 0.9, 1, 0},
                                                 false,
                                                 true}));
    // The perfume's mist rising from the bottle's top.
    pack.particle("particle/xiangshui.plist", json({"particle/mist.png",
                                                    -1,
                                                    30,
                                                    50,
                                                    1.1,
                                                    0.3,
                                                    70,
                                                    25,
                                                    90,
                                                    35,
                                                    {0, 20},
                                                    {6, 4},
                                                    18,
                                                    6,
                                                    60,
                                                    0,
                                                    90,
                                                    {1, 0.8, 0.92, 0.7},
                                                    {0, 0.1, 0.05, 0.1},
                                                    {0.95, 0.85, 1, 0},
                                                    false,
                                                    true}));
    // The spark that runs around the more-games button.
    pack.particle("moregames/anniu_gen.plist", json({"particle/spark.png",
                                                     -1,
                                                     40,
                                                     40,
                                                     0.5,
                                                     0.15,
                                                     20,
                                                     10,
                                                     0,
                                                     180,
                                                     {0, 0},
                                                     {2, 2},
                                                     30,
                                                     8,
                                                     4,
                                                     0,
                                                     0,
                                                     {1, 0.95, 0.6, 1},
                                                     {0, 0.05, 0.3, 0},
                                                     {1, 0.5, 0.8, 0},
                                                     true,
                                                     true}));
}

} // namespace assetgen
