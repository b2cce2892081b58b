// The paint passes over one realistic stroke (a 300-pixel drag with gap filling, radius 50, on a
// 256 x 384 canvas), next to a plain memcpy of as many bytes as the copy pass writes, and one full
// stroke-engine tick (pass and texture refresh) on a headless GL renderer.
//
// A pass's bytes are those the rectangle-by-rectangle walk writes: every pixel of every queued
// rectangle, as often as rectangles cover it. The copy and clear passes reach the same result by
// reading and writing each covered pixel once; distinct_bytes counts those.
#include "paint/PassWalk.h"
#include "paint/PixelRules.h"
#include "paint/TeskDrawManager.h"

#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"

#include <benchmark/benchmark.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace engine;

namespace {

constexpr int kW = 256, kH = 384, kRadius = 50;

Ref<Image> patterned(int w, int h, uint8_t seed)
{
    Ref<Image> image = Image::create(w, h);
    for (size_t i = 0; i < image->byteLength(); ++i)
        image->data()[i] = static_cast<uint8_t>(i * 7 + seed);
    return image;
}

// Adds up the bytes the rectangle-by-rectangle walk writes (every visit of every pixel), and marks
// the pixels it visits at least once.
struct Count {
    int64_t& bytes;
    std::vector<bool>& seen;
    void mark(int64_t x, int64_t y) const { seen[static_cast<size_t>((kH - y) * kW + x)] = true; }
    void operator()(const DrawRect&, const paint::RowSpan& run) const
    {
        bytes += static_cast<int64_t>(run.count()) * 4;
        for (int64_t x = run.x0; x <= run.x1; ++x)
            mark(x, run.y);
    }
    void operator()(const DrawRect&, const paint::ColumnSpan& run) const
    {
        bytes += static_cast<int64_t>(run.count()) * 4;
        for (int64_t y = run.yBottom; y <= run.yTop; ++y)
            mark(run.x, y);
    }
    void operator()(const paint::SharedRowSpan& run) const
    {
        bytes += static_cast<int64_t>(run.span.count()) * 4;
        for (int64_t x = run.span.x0; x <= run.span.x1; ++x)
            mark(x, run.span.y);
    }
};

// A stroke engine with its own canvas, source and sprite (not the singleton).
struct Stroke {
    Ref<TeskDrawManager> manager = make<TeskDrawManager>();
    Ref<Image> canvas = patterned(kW, kH, 1), source = patterned(kW, kH, 99);
    Ref<Sprite> sprite;
    std::vector<DrawRect> rects;
    int64_t bytes = 0;    // written by the rectangle-by-rectangle walk
    int64_t distinct = 0; // of the pixels it paints, each counted once

    explicit Stroke(DRAWTYPE type)
    {
        sprite = Sprite::create(Texture::create(canvas.get()));
        sprite->setAnchorPoint({0, 0});
        manager->drawSprite = sprite;
        manager->setInitImage(canvas.get());
        manager->setDrawImage(source.get());
        manager->setRadius(kRadius);
        manager->setDrawType(type);
        manager->setIsAuto(true);
        // 30 moves of 10 pixels from (20, 60), leaving the canvas on the right.
        Vec2 p{20, 60};
        manager->onDrawBegan(p);
        for (int i = 0; i < 30; ++i) {
            p = p + Vec2{8, 6};
            manager->onDrawMoved(p);
        }
        rects = manager->pendingRects;
        manager->pendingRects.clear();
        paint::PaintTarget t{
            canvas->data(), canvas->byteLength(), source->data(), source->byteLength(), kW, kH};
        std::vector<bool> seen(static_cast<size_t>(kW * kH));
        paint::walkPass(t, rects, kRadius, Count{bytes, seen});
        distinct = static_cast<int64_t>(std::count(seen.begin(), seen.end(), true)) * 4;
    }
};

void runPass(benchmark::State& state, DRAWTYPE type)
{
    Stroke stroke(type);
    for (auto _ : state) {
        stroke.manager->drawingRects = stroke.rects;
        if (type == DRAW_COPY) stroke.manager->drawCopyData();
        if (type == DRAW_COVER) stroke.manager->drawCoverData();
        if (type == DRAW_CLEAR) stroke.manager->drawClearData();
        benchmark::DoNotOptimize(stroke.canvas->data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * stroke.bytes);
    state.counters["rects"] = static_cast<double>(stroke.rects.size());
    state.counters["bytes_per_pass"] = static_cast<double>(stroke.bytes);
    state.counters["distinct_bytes"] = static_cast<double>(stroke.distinct);
}

void copyPass(benchmark::State& state) { runPass(state, DRAW_COPY); }
void coverPass(benchmark::State& state) { runPass(state, DRAW_COVER); }
void clearPass(benchmark::State& state) { runPass(state, DRAW_CLEAR); }

#if defined(__x86_64__)
// The cover rule's arithmetic alone for the stroke's visits: for each channel of each visited pixel
// the two single-precision products, their sum and the truncation, with no reading, writing,
// conversion or walking. Three groups of 8 pixels (12 vectors of one channel each) are held in
// registers and visited in turn, so the dependent steps of one pixel's visits overlap with other
// pixels'; the source is one register. No cover pass can take less time than this on the machine.
__attribute__((target("avx2"))) void coverArithmetic(benchmark::State& state)
{
    constexpr int kVectors = 12;
    const int64_t visits = Stroke(DRAW_COVER).bytes / 4;
    const int64_t rounds = (visits * 4 + 8 * kVectors - 1) / (8 * kVectors); // 8 channel values a vector
    float weights[64];
    for (int i = 0; i < 64; ++i)
        weights[i] = paint::coverWeight(kRadius, i % kRadius);
    for (auto _ : state) {
        __m256 p[kVectors];
        for (int v = 0; v < kVectors; ++v)
            p[v] = _mm256_set1_ps(static_cast<float>(200 - v));
        const __m256 s = _mm256_set1_ps(10.0f);
        for (int64_t i = 0; i < rounds; ++i) {
            const __m256 w = _mm256_set1_ps(weights[i & 63]), keep = _mm256_sub_ps(_mm256_set1_ps(1.0f), w);
            for (int v = 0; v < kVectors; ++v) {
                const __m256 mixed = _mm256_add_ps(_mm256_mul_ps(keep, p[v]), _mm256_mul_ps(w, s));
                p[v] = _mm256_round_ps(mixed, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
            }
        }
        for (int v = 0; v < kVectors; ++v)
            benchmark::DoNotOptimize(p[v]);
    }
    state.SetBytesProcessed(state.iterations() * visits * 4);
}
#endif

void memcpyStroke(benchmark::State& state)
{
    const int64_t bytes = Stroke(DRAW_COPY).bytes;
    std::vector<uint8_t> from(static_cast<size_t>(bytes), 7), to(static_cast<size_t>(bytes));
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

// One tick with the whole stroke queued: moving the queue, the pass and a new texture, uploaded.
void tick(benchmark::State& state, DRAWTYPE type)
{
    static Ref<Window> window = [] {
        Window::Options options;
        options.headless = true;
        options.title = "paint_bench";
        return Window::create(options);
    }();
    if (!window) {
        state.SkipWithError("no headless window");
        return;
    }
    Stroke stroke(type);
    for (auto _ : state) {
        stroke.manager->pendingRects = stroke.rects;
        stroke.manager->onTick();
        // Make the upload happen inside the timing.
        SDL_Texture* handle = stroke.sprite->texture()->handle(window->renderer());
        benchmark::DoNotOptimize(handle);
    }
    state.SetBytesProcessed(state.iterations() * stroke.bytes);
}

void tickCopy(benchmark::State& state) { tick(state, DRAW_COPY); }
void tickCover(benchmark::State& state) { tick(state, DRAW_COVER); }

} // namespace

BENCHMARK(copyPass)->Name("copy_pass/stroke");
BENCHMARK(coverPass)->Name("cover_pass/stroke");
BENCHMARK(clearPass)->Name("clear_pass/stroke");
BENCHMARK(memcpyStroke)->Name("memcpy/stroke");
#if defined(__x86_64__)
BENCHMARK(coverArithmetic)->Name("cover_arithmetic/stroke");
#endif
BENCHMARK(tickCopy)->Name("tick/copy_stroke")->Unit(benchmark::kMillisecond);
BENCHMARK(tickCover)->Name("tick/cover_stroke")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Headless before SDL starts: the tick figures need a renderer but no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engine::Director::get().reset();
    return 0;
}
