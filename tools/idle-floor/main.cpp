// The idle floor: one 128 x 128 picture moving back and forth in a window of the game's size, drawn
// by the same GL renderer and paced like the game's window loop (a step, then a sleep for the rest
// of the 1/60 s). It runs until it is closed or for the seconds given.
//   idle-floor [--size WxH] [--seconds S]
#include "engine/render/GlContext.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 128;
constexpr double kFrame = 1.0 / 60.0;

// A soft round spot, so blending and filtering do real work as a sprite's would.
SDL_Texture* makeSpot(SDL_Renderer* renderer)
{
    std::vector<Uint8> pixels(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const double dx = x - kSide / 2.0 + 0.5, dy = y - kSide / 2.0 + 0.5;
            const double d = std::sqrt(dx * dx + dy * dy) / (kSide / 2.0);
            Uint8* p = &pixels[(y * kSide + x) * 4];
            p[0] = 255, p[1] = 200, p[2] = 80;
            p[3] = static_cast<Uint8>(d >= 1 ? 0 : 255 * (1 - d * d));
        }
    }
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), kSide * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    int width = 540, height = 960;
    double seconds = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--size") == 0 && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2)
            continue;
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
            continue;
        }
        std::fprintf(stderr, "usage: %s [--size WxH] [--seconds S]\n", argv[0]);
        return 2;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "idle-floor: no video: %s\n", SDL_GetError());
        return 1;
    }
    engine::askForGlContext(); // the game's own context attributes (header only: no engine linked)
    SDL_Window* window =
        SDL_CreateWindow("idle floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_Texture* spot = renderer ? makeSpot(renderer) : nullptr;
    if (!spot) {
        std::fprintf(stderr, "idle-floor: no window or renderer: %s\n", SDL_GetError());
        return 1;
    }
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    bool open = true;
    while (open) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) open = false;
        const double t = static_cast<double>(frameStart - start) / freq;
        if (seconds > 0 && t >= seconds) break;
        SDL_SetRenderDrawColor(renderer, 40, 40, 60, 255);
        SDL_RenderClear(renderer);
        const double sway = 0.5 + 0.5 * std::sin(t * 2.0);
        SDL_Rect at{static_cast<int>(sway * (width - kSide)), (height - kSide) / 2, kSide, kSide};
        SDL_RenderCopy(renderer, spot, nullptr, &at);
        SDL_RenderPresent(renderer);
        const double wait = kFrame - static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    SDL_DestroyTexture(spot);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
