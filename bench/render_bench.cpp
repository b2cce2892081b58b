// One heavy 1080 x 1920 frame drawn headless through the engine, next to the same quads handed
// straight to SDL, one full-screen copy alone and a memcpy of the frame's bytes. Every iteration
// ends by reading one pixel back, so the GPU work is inside the timing.
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace engine;

namespace {

constexpr int kW = 1080, kH = 1920, kSprites = 200, kPictures = 4;

// The centre x, y counts y upwards, as the scene does, and rotation is in degrees. The picture
// field indexes Bench::pictures. Both drawing paths read the same list, so their timings cover the
// same quads.
struct Quad {
    float x, y, scale, rotation;
    Color4 tint;
    int picture;
};

// Colour is not multiplied by alpha. A soft picture is opaque out to a third of its half-size,
// then fades in a straight line to zero at the edge. At 128 x 128, pixel (64, 64) has distance 0,
// so 1.5 clamps to 1, while (0, 64) has distance 1 and gets 1.5 - 1.5 = 0.
Ref<Image> picture(int w, int h, Color4 c, bool soft)
{
    Ref<Image> image = Image::create(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image->data() +
                         (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            // A round spot with a soft edge, like most game sprites.
            float dx = (x - w / 2.0f) / (w / 2.0f), dy = (y - h / 2.0f) / (h / 2.0f);
            float a = soft ? std::clamp(1.5f - std::sqrt(dx * dx + dy * dy) * 1.5f, 0.0f, 1.0f) : 1.0f;
            // The exclusive or touches just the low five bits, so the value shifts by at most 31
            // and stays within a byte: 40 at x = 31 becomes 55.
            p[0] = static_cast<uint8_t>(c.r ^ (x & 31));
            p[1] = static_cast<uint8_t>(c.g ^ (y & 31));
            p[2] = c.b;
            p[3] = static_cast<uint8_t>(c.a * a);
        }
    }
    return image;
}

// Holds one set of textures and quads, and a scene built from them, so the engine's frame and the
// bare SDL frame draw the same content.
struct Bench {
    Ref<Window> window;
    Ref<Texture> background, layer;
    std::vector<Ref<Texture>> pictures;
    std::vector<Quad> quads;
    Ref<Scene> scene;

    Bench()
    {
        Window::Options o;
        o.width = kW;
        o.height = kH;
        o.headless = true;
        o.title = "render_bench";
        window = Window::create(o);
        // Without a window everything below stays empty, so callers must test window before using
        // the other members.
        if (!window) return;
        background = Texture::create(picture(kW, kH, {40, 90, 160, 255}, false));
        layer = Texture::create(picture(kW, kH, {255, 200, 220, 110}, false));
        Color4 colours[kPictures] = {
            {250, 80, 120, 255}, {80, 250, 120, 255}, {250, 220, 60, 255}, {90, 120, 250, 255}};
        for (auto c : colours)
            pictures.push_back(Texture::create(picture(128, 128, c, true)));
        // The fixed seed, with braces evaluated left to right, gives the same quads on every run
        // of one build.
        std::mt19937 random(42);
        std::uniform_real_distribution<float> u(0, 1);
        for (int i = 0; i < kSprites; ++i) {
            quads.push_back({u(random) * kW, u(random) * kH, 0.5f + 1.5f * u(random), u(random) * 360,
                             Color4{static_cast<uint8_t>(128 + 127 * u(random)),
                                    static_cast<uint8_t>(128 + 127 * u(random)),
                                    static_cast<uint8_t>(128 + 127 * u(random)),
                                    static_cast<uint8_t>(160 + 95 * u(random))},
                             i % kPictures});
        }
        scene = Scene::create();
        auto full = [&](Texture* t) {
            Ref<Sprite> s = Sprite::create(Ref<Texture>(t));
            s->setPosition(kW / 2.0f, kH / 2.0f);
            scene->addChild(s);
        };
        // Background, sprites, then the translucent layer: BM_sdl_bare must keep this order, or
        // blending would give a different picture.
        full(background);
        for (const Quad& q : quads) {
            Ref<Sprite> s = Sprite::create(pictures[static_cast<size_t>(q.picture)]);
            s->setPosition(q.x, q.y);
            s->setScale(q.scale);
            s->setRotation(q.rotation);
            s->setColor({q.tint.r, q.tint.g, q.tint.b});
            s->setOpacity(q.tint.a);
            scene->addChild(s);
        }
        full(layer);
    }
};

// Built on first use and never deleted, so its textures and window are not torn down during static
// destruction.
Bench& bench()
{
    static Bench* b = new Bench();
    return *b;
}

// Reading a pixel makes SDL submit its queued drawing and wait for the result. Without it the loop
// could time little more than queuing commands. The read comes before the present, after which the
// back buffer's content is no longer dependable.
void finish(SDL_Renderer* r)
{
    uint8_t pixel[4];
    SDL_Rect one{kW / 2, kH / 2, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
    benchmark::DoNotOptimize(pixel);
    SDL_RenderPresent(r);
}

// The same quad the engine draws, worked out by hand: y flipped, rotation clockwise on screen.
void bareQuad(SDL_Renderer* r, SDL_Texture* t, float cx, float cy, float w, float h, float scale,
              float degrees, Color4 c)
{
    float rad = degrees * 0.017453292f, cs = std::cos(rad), sn = std::sin(rad);
    float hx = w * scale / 2, hy = h * scale / 2;
    // The scene's y grows upwards and SDL's downwards, so cy = 1920 lands on row 0.
    float sy = kH - cy;
    // Offsets are in SDL's downward y, starting at the bottom left, and uv follows the same order
    // with v = 1 at the bottom. At 90 degrees the offset (hx, 0) turns into (0, hx): right goes to
    // below, which is clockwise.
    const float corners[4][2] = {{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        float x = corners[i][0], y = corners[i][1];
        v[i].position = {cx + x * cs - y * sn, sy + x * sn + y * cs};
        v[i].color = {c.r, c.g, c.b, c.a};
        v[i].tex_coord = {uv[i][0], uv[i][1]};
    }
    // Two triangles share the diagonal from corner 0 to corner 2.
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, t, v, 4, indices, 6);
}

void BM_frame(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.window) return state.SkipWithError("no window");
    Renderer& renderer = b.window->renderer();
    for (auto _ : state) {
        renderer.beginFrame({0, 0, 0, 255});
        b.scene->visit(renderer, Affine::identity());
        renderer.flush();
        finish(renderer.sdl());
    }
    state.counters["batches"] = static_cast<double>(renderer.batchCount());
}

void BM_sdl_bare(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.window) return state.SkipWithError("no window");
    Renderer& renderer = b.window->renderer();
    SDL_Renderer* r = renderer.sdl();
    // Handles are fetched before the loop, which keeps any upload they trigger out of the timing.
    SDL_Texture* bg = b.background->handle(renderer);
    SDL_Texture* layer = b.layer->handle(renderer);
    std::vector<SDL_Texture*> pics;
    for (auto& p : b.pictures)
        pics.push_back(p->handle(renderer));
    for (auto _ : state) {
        // Selects the window's own target and clears it to the same opaque black that BM_frame
        // passes to beginFrame.
        SDL_SetRenderTarget(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        bareQuad(r, bg, kW / 2.0f, kH / 2.0f, kW, kH, 1, 0, {255, 255, 255, 255});
        for (const Quad& q : b.quads)
            bareQuad(r, pics[static_cast<size_t>(q.picture)], q.x, q.y, 128, 128, q.scale, q.rotation,
                     q.tint);
        bareQuad(r, layer, kW / 2.0f, kH / 2.0f, kW, kH, 1, 0, {255, 255, 255, 255});
        finish(r);
    }
}

void BM_fullcopy(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.window) return state.SkipWithError("no window");
    Renderer& renderer = b.window->renderer();
    SDL_Renderer* r = renderer.sdl();
    SDL_Texture* bg = b.background->handle(renderer);
    for (auto _ : state) {
        // Null rectangles stretch the whole texture over the whole target, so no clear is needed
        // first.
        SDL_RenderCopy(r, bg, nullptr, nullptr);
        finish(r);
    }
}

void BM_memcpy(benchmark::State& state)
{
    // 1080 x 1920 x 4 = 8,294,400 bytes. Both buffers are filled beforehand, so first-touch page
    // faults stay outside the loop.
    std::vector<uint8_t> from(static_cast<size_t>(kW) * kH * 4, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(from.size()));
}

} // namespace

// Wall-clock time is used because CPU time would leave out the periods when the thread waits for
// the GPU.
BENCHMARK(BM_frame)->Name("frame/1080x1920")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_sdl_bare)->Name("sdl_bare/1080x1920")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_fullcopy)->Name("fullcopy/1080x1920")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_memcpy)->Name("memcpy/1080x1920")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
