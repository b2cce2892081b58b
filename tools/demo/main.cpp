// The engine's demo: a small salon counter made entirely in code. Polish bottles bob and turn, a
// sparkle fountain runs, a row of colour swatches scrolls sideways, a button bursts stars, and the
// finger drags the heart around. With --headless it runs three seconds of virtual time, writes
// a screenshot and exits.
#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Interval.h"
#include "engine/base/Log.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Window.h"
#include "engine/run/RunLoop.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CellList.h"
#include "engine/ui/Menu.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

using namespace engine;

namespace {

constexpr int kWidth = 768, kHeight = 1024;

// Paints a picture pixel by pixel from a function of (x, y) in 0..1, y up.
Ref<Texture> paint(int w, int h, const std::function<Color4(float, float)>& f)
{
    // Row 0 is the top of the image, so y is flipped before f sees it. The half-pixel offsets
    // sample pixel centres: with w = 32 the first x is 0.5 / 32, about 0.016, and the picture
    // stays symmetrical around 0.5.
    Ref<Image> image = Image::create(w, h);
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            Color4 c = f((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                         1 - (static_cast<float>(row) + 0.5f) / static_cast<float>(h));
            uint8_t* p = image->data() +
                         (static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return Texture::create(image);
}

// Clamps before scaling, so callers may pass sums beyond 0..1, and adds 0.5 to round to nearest:
// 0.5 becomes 128.
uint8_t byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Soft edge: 1 inside, 0 outside, over about one pixel-ish band of `soft`.
float coverage(float distanceOutside, float soft)
{
    // The edge itself gets 0.5. With soft = 1.5 the value reaches 1 at 0.75 inside and 0 at 0.75
    // outside.
    return std::clamp(0.5f - distanceOutside / soft, 0.0f, 1.0f);
}

// Fills the texture cache under the names that the sprites, buttons and particles below ask for,
// so it has to run before Demo::build().
void makePictures()
{
    TextureCache& cache = TextureCache::get();
    cache.add(
        "demo/backdrop", paint(96, 128, [](float x, float y) {
            float t = y * 0.8f + x * 0.2f;
            return Color4{byte(0.98f - 0.25f * t), byte(0.80f - 0.25f * t), byte(0.90f - 0.05f * t), 255};
        }));
    cache.add("demo/star", paint(32, 32, [](float x, float y) {
                  float dx = x - 0.5f, dy = y - 0.5f;
                  float r = std::sqrt(dx * dx + dy * dy);
                  // Over a full turn, |cos(2.5 * angle)| peaks five times, giving five rays. The
                  // sixth power narrows them, and the radius runs from 0.12 between rays to 0.42
                  // at a tip, which stays inside the picture's half width of 0.5.
                  float rays = std::pow(std::fabs(std::cos(std::atan2(dy, dx) * 2.5f)), 6.0f) * 0.3f;
                  float a = std::clamp(1 - r / (0.12f + rays), 0.0f, 1.0f);
                  return Color4{255, 255, 255, byte(a)};
              }));
    cache.add("demo/bottle", paint(64, 112, [](float x, float y) {
                  float dx = (x - 0.5f) / 0.42f, dy = (y - 0.36f) / 0.34f;
                  float body = std::sqrt(dx * dx + dy * dy) - 1;
                  bool neck = std::fabs(x - 0.5f) < 0.13f && y > 0.6f && y < 0.78f;
                  bool cap = std::fabs(x - 0.5f) < 0.2f && y >= 0.78f && y < 0.98f;
                  // The order of these tests settles the overlaps: the body's ellipse reaches up
                  // to y = 0.70 while the neck starts at 0.6, so the neck must return before the
                  // body is drawn.
                  if (cap) return Color4{60, 50, 70, 255};
                  if (neck) return Color4{255, 255, 255, 200};
                  // `body` is a fraction of the ellipse's radius, not pixels. The radii are about
                  // 27 and 38 pixels, so a factor of 30 brings it roughly to pixels for the soft
                  // edge.
                  float a = coverage(body * 30, 1.5f);
                  float shine = (dx < -0.3f && dy > 0.1f && dx > -0.6f) ? 0.35f : 0;
                  return Color4{byte(1 - 0.1f * dy + shine), byte(1 + shine), byte(1 + shine), byte(a)};
              }));
    cache.add("demo/heart", paint(96, 96, [](float x, float y) {
                  float px = (x - 0.5f) * 2.6f, py = (y - 0.42f) * 2.6f;
                  // The heart curve (x² + y² - 1)³ - x²y³, negative inside and positive outside.
                  // It is not a true distance, so the factor of 60 only sets how sharp the edge
                  // looks. The base may be negative, which std::pow accepts here because the
                  // exponent is a whole number.
                  float v = std::pow(px * px + py * py - 1, 3.0f) - px * px * py * py * py;
                  return Color4{240, 70, 120, byte(coverage(v * 60, 1.5f))};
              }));
    // Left white because each cell colours its own dot with setColor. The radius is 0.42 * 80 =
    // 33.6 pixels.
    cache.add("demo/swatch", paint(80, 80, [](float x, float y) {
                  float dx = x - 0.5f, dy = y - 0.5f;
                  float r = std::sqrt(dx * dx + dy * dy);
                  return Color4{255, 255, 255, byte(coverage((r - 0.42f) * 80, 1.5f))};
              }));
    cache.add(
        "demo/button", paint(220, 80, [](float x, float y) {
            // Distance to a horizontal line reaching 70 pixels either side of the centre; a radius
            // of 38 around it makes a pill of 216 x 76 inside the 220 x 80 picture.
            float dx = std::max(std::fabs(x - 0.5f) * 220 - 70, 0.0f), dy = std::fabs(y - 0.5f) * 80;
            float r = std::sqrt(dx * dx + dy * dy);
            return Color4{byte(0.55f + 0.2f * y), 70, byte(0.75f + 0.2f * y), byte(coverage(r - 38, 1.5f))};
        }));
    // Same outline as the normal button, so only the colour changes on a press. Change both shapes
    // together.
    cache.add("demo/button_down", paint(220, 80, [](float x, float y) {
                  float dx = std::max(std::fabs(x - 0.5f) * 220 - 70, 0.0f), dy = std::fabs(y - 0.5f) * 80;
                  float r = std::sqrt(dx * dx + dy * dy);
                  return Color4{110, 40, 150, byte(coverage(r - 38, 1.5f))};
              }));
}

// Settings for the fountain, and also the base that the button's burst copies and overrides, so a
// change here shows in both. At 40 particles a second living 1.6 s, about 64 are alive at once,
// well below the limit of 200.
ParticleConfig sparkles()
{
    ParticleConfig c;
    c.texture = "demo/star";
    c.duration = -1;
    c.emissionRate = 40;
    c.maxParticles = 200;
    c.life = 1.6f;
    c.speed = 90;
    c.angle = 90;
    c.angleVariance = 40;
    c.gravity = {0, -40};
    c.positionVariance = {60, 4};
    c.startSize = 26;
    c.endSize = 6;
    c.startColor[0] = 1, c.startColor[1] = 0.9f, c.startColor[2] = 0.5f;
    c.startColorVariance[1] = 0.1f;
    c.endColor[0] = 1, c.endColor[1] = 0.6f, c.endColor[2] = 0.9f, c.endColor[3] = 0;
    c.additive = true;
    return c;
}

// The swatch row: a horizontal cell list fed from a fixed table of polish colours.
class Swatches : public CellListSource, public CellListDelegate {
public:
    // Called with the colour of a tapped swatch; may be empty, in which case a tap only plays the
    // bounce.
    std::function<void(Color3)> picked;
    size_t cellCount(CellList&) override { return std::size(kColours); }
    Size cellSize(CellList&, size_t) override { return {100, 100}; }
    Ref<Node> cellAt(CellList& list, size_t index) override
    {
        // A cell is built only when the list has none to hand back. The dot gets tag 1, by which
        // the code below and cellTapped() find it again.
        Ref<Node> cell = list.dequeueCell();
        if (!cell) {
            cell = Node::create();
            Ref<Sprite> dot = Sprite::create("demo/swatch");
            dot->setPosition(50, 50);
            cell->addChild(dot, 0, 1);
        }
        cell->setContentSize({100, 100});
        // Set on every call, since a reused cell still shows the colour of its former index.
        cell->childByTag(1)->setColor(kColours[index]);
        return cell;
    }
    void cellTapped(CellList&, size_t index, Node* cell) override
    {
        if (picked) picked(kColours[index]);
        cell->childByTag(1)->runAction(Sequence::create(
            {ScaleTo::create(0.08f, 1.25f), Eased::create(ScaleTo::create(0.25f, 1.0f), ease::backOut)}));
    }

private:
    // The row's length is taken from this table, so adding a colour here is enough to add a
    // swatch.
    static constexpr Color3 kColours[] = {{230, 40, 90},  {250, 120, 150}, {200, 60, 200}, {120, 80, 220},
                                          {60, 140, 230}, {40, 190, 170},  {120, 200, 80}, {240, 200, 60},
                                          {250, 140, 50}, {200, 60, 40},   {150, 90, 60},  {40, 40, 50}};
};

// Owns the scene and what its callbacks touch. The list is given the address of `swatches` and the
// lambdas capture `this`, so a Demo must neither move nor go away while its scene is running.
struct Demo {
    Ref<Scene> scene = Scene::create();
    Swatches swatches;
    Ref<CellList> list;
    Ref<Sprite> heart;
    std::vector<Ref<Sprite>> bottles;
    Ref<TouchListener> listener;
    // Whether the list took the current touch. Set when a touch begins and cleared when it ends or
    // is cancelled; in between it sends moves either to the list or to the heart.
    bool listTouch = false;

    void build()
    {
        Size w = Director::get().windowSize();
        Ref<Sprite> backdrop = Sprite::create("demo/backdrop");
        backdrop->setPosition(w.width / 2, w.height / 2);
        // Stretches the 96 x 128 picture over the whole window: a factor of 8 both ways at 768 x
        // 1024.
        backdrop->setScale(w.width / 96.0f, w.height / 128.0f);
        scene->addChild(backdrop, -10);

        Ref<Label> title = Label::create("GlimmerParlour", 64);
        title->setPosition(w.width / 2, w.height - 90);
        title->setColor({150, 40, 110});
        scene->addChild(title);
        Ref<Label> subtitle =
            Label::create("engine demo · 美甲沙龙 · drag the heart, tap a colour", 26, w.width - 80);
        subtitle->setAlignment(Label::Align::Center);
        subtitle->setPosition(w.width / 2, w.height - 160);
        subtitle->setColor({110, 60, 120});
        scene->addChild(subtitle);

        for (int i = 0; i < 4; ++i) {
            Ref<Sprite> b = Sprite::create("demo/bottle");
            float x = w.width * (0.2f + 0.2f * static_cast<float>(i));
            b->setPosition(x, w.height * 0.52f);
            b->setScale(1.6f);
            b->setColor({static_cast<uint8_t>(255 - 30 * i), static_cast<uint8_t>(90 + 35 * i), 170});
            b->setRotation(-8.0f + 5.0f * static_cast<float>(i));
            scene->addChild(b);
            // Each bottle starts 0.25 s after its left neighbour. The closing delay of 0.75 -
            // delay makes up for it, so every cycle lasts 1.95 s and the wave keeps its shape. A
            // fifth bottle would make that closing delay negative.
            float delay = 0.25f * static_cast<float>(i);
            b->runAction(RepeatForever::create(Sequence::create(
                {Delay::create(delay), Eased::create(MoveBy::create(0.6f, {0, 36}), ease::sineInOut),
                 Eased::create(MoveBy::create(0.6f, {0, -36}), ease::sineInOut),
                 Delay::create(0.75f - delay)})));
            // Runs beside the bobbing with its own period of 1.8 s, so the two slowly shift
            // against each other. The second turn ends at the angle set above, so the loop has no
            // jump.
            b->runAction(RepeatForever::create(
                Sequence::create({RotateTo::create(0.9f, 8.0f - 4.0f * static_cast<float>(i)),
                                  RotateTo::create(0.9f, -8.0f + 5.0f * static_cast<float>(i))})));
            bottles.push_back(b);
        }

        Ref<ParticleSystem> fountain = ParticleSystem::create(sparkles());
        fountain->setPosition(w.width / 2, w.height * 0.36f);
        scene->addChild(fountain, 5);

        heart = Sprite::create("demo/heart");
        heart->setPosition(w.width * 0.78f, w.height * 0.72f);
        scene->addChild(heart, 6);
        // Animates the scale only, leaving the position free for the finger.
        heart->runAction(RepeatForever::create(Sequence::create(
            {ScaleTo::create(0.35f, 1.15f), Eased::create(ScaleTo::create(0.5f, 1.0f), ease::backOut)})));

        list = CellList::create({w.width - 80, 100}, ScrollView::Direction::Horizontal);
        list->setPosition(40, 150);
        list->setSource(&swatches);
        list->setDelegate(&swatches);
        // A tap on a swatch tints all four bottles, replacing their starting colours.
        swatches.picked = [this](Color3 c) {
            for (auto& b : bottles)
                b->runAction(TintTo::create(0.3f, c));
        };
        scene->addChild(list);
        list->reload();

        Ref<ImageButton> burst =
            ImageButton::create("demo/button", "demo/button_down", "", [this, w](ImageButton*) {
                // Starts from the fountain's settings and turns them into a short burst: 400 a
                // second for 0.15 s is about 60 particles, thrown in every direction by the
                // variance of 180 degrees. It appears wherever the heart is at that moment.
                ParticleConfig c = sparkles();
                c.duration = 0.15f;
                c.emissionRate = 400;
                c.speed = 260;
                c.angleVariance = 180;
                c.gravity = {0, -200};
                Ref<ParticleSystem> pop = ParticleSystem::create(c);
                pop->setPosition(heart->position());
                scene->addChild(pop, 7);
            });
        Ref<Label> caption = Label::create("sparkle!", 30);
        // The centre of the 220 x 80 button picture.
        caption->setPosition(110, 40);
        burst->addChild(caption);
        burst->setPosition(w.width / 2, 60);
        scene->addChild(Menu::create({burst}), 8);

        listener = TouchListener::create();
        listener->swallowTouches = true;
        // The list is offered the touch first, but the answer is true either way: touches outside
        // the list must be claimed too, or their moves would not arrive to drag the heart.
        listener->onBegan = [this](const Touch& t) {
            listTouch = list->touchBegan(t);
            return true;
        };
        listener->onMoved = [this](const Touch& t) {
            if (listTouch) return list->touchMoved(t);
            // The heart goes straight to the finger, so a drag need not begin on it.
            heart->setPosition(t.location);
        };
        listener->onEnded = [this](const Touch& t) {
            if (listTouch) list->touchEnded(t);
            listTouch = false;
        };
        listener->onCancelled = [this](const Touch& t) {
            if (listTouch) list->touchCancelled(t);
            listTouch = false;
        };
        // Bound to the backdrop, the lowest node drawn, so the menu above it is asked first.
        Director::get().input().addTouchListener(listener, backdrop.get());
        Director::get().runScene(scene);
    }

    // Headless runs play a short script so the screenshot shows a moved heart and a tinted row;
    // `play` runs that many frames.
    void script(const std::function<void(int frames)>& play)
    {
        Size w = Director::get().windowSize();
        auto& in = Director::get().input();
        in.touchDown(1, heart->position());
        play(2);
        // Each step is measured from where the last one left the heart, so the 20 moves add up to
        // (-180, -100). In a 768 x 1024 window it goes from about (599, 737) to (419, 637).
        for (int i = 1; i <= 20; ++i) {
            in.touchMove(1, heart->position() + Vec2{-9, -5});
            play(1);
        }
        in.touchUp(1, heart->position());
        // The list sits at (40, 150) with cells 100 wide and high, so 250 along and 50 up is the
        // middle of the third swatch. Moving the list or resizing its cells means changing this
        // point as well.
        in.touchDown(2, {40 + 250, 200});
        play(1);
        in.touchUp(2, {40 + 250, 200});
        // The centre of the burst button. It is pressed after the drag so that the stars appear at
        // the heart's new place.
        in.touchDown(3, {w.width / 2, 60});
        play(1);
        in.touchUp(3, {w.width / 2, 60});
    }
};

} // namespace

int main(int argc, char** argv)
{
    bool headless = false;
    std::string shot = "build/demo.png";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless") {
            headless = true;
        } else if (a == "--screenshot" && i + 1 < argc) {
            // Takes the next argument as the file name; as the last argument, without a name, the
            // option falls through to the usage message.
            shot = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--headless] [--screenshot FILE]\n", argv[0]);
            return 2;
        }
    }
    Window::Options options;
    options.title = "GlimmerParlour engine demo";
    options.width = kWidth;
    options.height = kHeight;
    options.headless = headless;
    Ref<Window> window = Window::create(options);
    if (!window) return 1;
    window->setStatsShown(false);
    Director::get().setFrameInterval(1.0f / 60.0f);
    // Before build(), whose sprites look these pictures up by name.
    makePictures();
    Demo demo;
    demo.build();
    // The virtual clock lets the headless run cover its three seconds without waiting for them.
    RunLoop loop(window, headless ? RunLoop::Clock::Virtual : RunLoop::Clock::Real, {});
    if (!headless) {
        loop.runPaced();
        // The director is reset while `demo` and the window still exist, because the scene it was
        // given calls back into `demo`.
        Director::get().reset();
        return 0;
    }
    auto play = [&loop](int frames) {
        // Stops early if the loop reports that it is done.
        for (int i = 0; i < frames && loop.step(); ++i) {
        }
    };
    // 120 frames here, 24 in the script and 36 after it make 180, or three seconds at 1/60 s each.
    // The last 36 last 0.6 s, enough for the 0.3 s tint to finish before the picture is taken.
    play(120);
    demo.script(play);
    play(36);
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(shot).parent_path();
    // A bare file name has no parent to create. An error here does not throw; it shows up as a
    // failed screenshot, which sets the exit code.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    bool ok = window->screenshot(shot);
    log::info("Demo", "%s %s after %.1f s of virtual time", ok ? "wrote" : "could not write", shot.c_str(),
              Director::get().time());
    Director::get().reset();
    return ok ? 0 : 1;
}
