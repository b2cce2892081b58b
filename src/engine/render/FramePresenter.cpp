#include "engine/render/FramePresenter.h"

#include "engine/base/Log.h"
#include "engine/render/KeptFrame.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

void FramePresenter::copy(const KeptFrame& kept, Color4 clear, bool whole, Size gameSize, Size outputSize)
{
    SDL_Texture* frame = kept.texture();
    SDL_Renderer* sdl = renderer_.sdl();
    const bool exact = outputSize.width == gameSize.width && outputSize.height == gameSize.height;
    bool changesOnly = kept_ == Kept::Yes && exact && !whole;
    if (checkNext_) {
        checkNext_ = false;
        if (exact && !whole) {
            const bool holds = backBufferHoldsPresented();
            if (!holds)
                log::info("FramePresenter",
                          "the back buffer does not keep the last frame: copying whole frames");
            kept_ = holds ? Kept::Yes : Kept::No;
        }
        changesOnly = false; // this once, whatever was found
    }
    // At the game's size the copy covers every pixel; a resized window has bars to clear.
    if (!exact || !frame) renderer_.beginFrame(clear);
    if (!frame) return;
    // Shown pixel for pixel at the game's size; scaled smoothly in a resized window.
    SDL_SetTextureScaleMode(frame, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    if (!changesOnly) {
        SDL_RenderCopy(sdl, frame, nullptr, nullptr);
    } else {
        // The back buffer may be one or two presents behind: what changed in either is copied.
        const std::vector<SDL_Rect>* lists[] = {&kept.damage(), &lastDamage_};
        for (const std::vector<SDL_Rect>* rects : lists) {
            for (const SDL_Rect& r : *rects)
                SDL_RenderCopy(sdl, frame, &r, &r);
        }
    }
    lastDamage_ = kept.damage();
}

void FramePresenter::presented(const KeptFrame& kept)
{
    if (kept_ == Kept::No || !kept.texture()) return;
    if (kept_ == Kept::Yes && ++sinceCheck_ < kPresentsBetweenChecks) return;
    sinceCheck_ = 0;
    width_ = kept.width(), height_ = kept.height();
    shown_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    renderer_.pushTarget(kept.texture(), width_, height_);
    const bool read = SDL_RenderReadPixels(renderer_.sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, shown_.data(),
                                           width_ * 4) == 0;
    renderer_.popTarget();
    checkNext_ = read;
}

bool FramePresenter::backBufferHoldsPresented()
{
    back_.resize(shown_.size());
    if (SDL_RenderReadPixels(renderer_.sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, back_.data(), width_ * 4) != 0)
        return false;
    // The window's alpha is whatever the visual keeps: colours only.
    for (size_t i = 0; i < back_.size(); i += 4) {
        if (back_[i] != shown_[i] || back_[i + 1] != shown_[i + 1] || back_[i + 2] != shown_[i + 2])
            return false;
    }
    return true;
}

} // namespace engine
