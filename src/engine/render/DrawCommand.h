#pragma once

#include <SDL.h>

#include <cstdint>

namespace engine {

class Node;

// How a quad is combined with what is already drawn.
enum class Blend {
    Normal,        // straight-alpha source over the destination
    Additive,      // source added on top (glows, sparks)
    Premultiplied, // a picture whose colour is already multiplied by its alpha (off-screen targets)
    Opaque,        // replaces the destination: a picture without a transparent pixel, at full opacity
};

// One quad exactly as it reaches SDL, recorded instead of drawn: comparing two frames' lists tells
// which pixels can differ, and replaying a list clipped to those pixels redraws only them.
struct DrawCommand {
    const Node* source = nullptr; // the node whose draw() made it (its identity across frames)
    uint32_t ordinal = 0;         // its place among that node's quads this frame
    SDL_Texture* texture = nullptr;
    uint64_t revision = 0; // the texture's content revision when it was recorded
    Blend blend = Blend::Normal;
    SDL_Vertex vertices[4]{};
    bool clipped = false;
    SDL_Rect clip{}; // in target pixels, when clipped
    // Every pixel the quad can write (its corners' box and a margin, cut to the clip and the target);
    // empty when it writes none.
    SDL_Rect bounds{};
    bool unbounded = false; // corners that are not finite: nothing can be said about its pixels
    // The bounds cover only the visible part of a partly transparent picture: a replay clips the
    // quad to them, so the transparent rest costs no fill.
    bool trimmed = false;
};

} // namespace engine
