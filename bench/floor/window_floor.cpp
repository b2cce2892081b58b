// The floor the game's memory and launch time are measured against: a bare SDL2 program that
// opens the renderer the game opens (GL, with the same context attributes, linear scaling, a
// hidden window headless), at the same size, and presents one frame.
//   build/bench/window_floor [WxH]     (default 540x960)
#include "engine/render/GlContext.h"

#include <SDL.h>

#include <cstdio>

int main(int argc, char** argv)
{
    int width = 540, height = 960;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "usage: %s [WxH]\n", argv[0]);
        return 2;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_floor: no video: %s\n", SDL_GetError());
        return 1;
    }
    engine::askForGlContext(); // the game's own context attributes (header only: no engine linked)
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "window_floor: no GL renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, width, height);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
