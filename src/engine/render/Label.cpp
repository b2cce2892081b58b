#include "engine/render/Label.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8Text.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

namespace engine {

namespace {

const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Open fonts by pixel size, kept for the process and closed when it ends.
struct FontCache : std::map<int, TTF_Font*> {
    ~FontCache()
    {
        for (auto& [size, font] : *this)
            TTF_CloseFont(font);
        if (TTF_WasInit()) TTF_Quit();
    }
};
FontCache fonts;

TTF_Font* fontOfSize(int size)
{
    auto it = fonts.find(size);
    if (it != fonts.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log::error("Label", "no text rendering: %s", TTF_GetError());
        return nullptr;
    }
    std::string path = Label::fontFile();
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), size, 0);
    if (!font) {
        log::error("Label", "cannot open font %s: %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    fonts[size] = font;
    return font;
}

// SDL_ttf's wrapping takes time that grows with the square of the text's length, so long text is
// rendered in blocks of whole lines, each on its own, and stacked.
constexpr size_t kBlockBytes = 4096;

// The longest text a label shows. Longer text, from a broken layout or a downloaded page, would ask
// for minutes of work and gigabytes of pictures; it is cut at a whole character, with a log line.
constexpr size_t kMaxTextBytes = 64 * 1024;

// The text in blocks of at most kBlockBytes, split at newlines where there is one (the newline
// itself is dropped, as a line break between blocks), else at a whole character. An empty block is
// a blank line.
std::vector<std::string> textBlocks(std::string_view text)
{
    std::vector<std::string> blocks;
    while (text.size() > kBlockBytes) {
        size_t newline = text.rfind('\n', kBlockBytes);
        if (newline != std::string_view::npos) {
            blocks.emplace_back(text.substr(0, newline));
            text.remove_prefix(newline + 1);
            continue;
        }
        size_t cut = utf8PrefixLength(text, kBlockBytes);
        blocks.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
    }
    blocks.emplace_back(text);
    return blocks;
}

int pixelSize(float fontSize) { return std::clamp(static_cast<int>(std::lround(fontSize)), 1, 1000); }

Ref<Image> imageOfRows(SDL_Surface* s, int firstRow, int rows)
{
    Ref<Image> image = Image::create(s->w, rows);
    if (!image) return nullptr;
    const size_t row = static_cast<size_t>(s->w) * 4;
    for (int y = 0; y < rows; ++y) {
        std::memcpy(image->data() + row * static_cast<size_t>(y),
                    static_cast<uint8_t*>(s->pixels) +
                        static_cast<size_t>(s->pitch) * static_cast<size_t>(firstRow + y),
                    row);
    }
    return image;
}

// One block of text rendered white, as RGBA pixels (null, with a log line, when it cannot be).
SDL_Surface* blockSurface(TTF_Font* font, const std::string& block, float width)
{
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, block.c_str(), SDL_Color{255, 255, 255, 255},
                                                          static_cast<Uint32>(std::lround(width)));
    if (!surface) {
        log::warn("Label", "cannot render \"%.40s\": %s", block.c_str(), TTF_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return rgba;
}

} // namespace

std::string Label::fontFile()
{
    if (const char* env = std::getenv("GP_FONT"); env && *env) return env;
    return kDefaultFont;
}

Ref<Label> Label::create(const std::string& text, float fontSize, float width)
{
    return make<Label>(text, fontSize, width);
}

bool Label::init(const std::string& text, float fontSize, float width)
{
    setAnchorPoint({0.5f, 0.5f});
    text_ = text;
    fontSize_ = fontSize > 0 ? fontSize : 1;
    width_ = std::max(0.0f, width);
    if (!fontOfSize(pixelSize(fontSize_))) return false;
    render();
    return true;
}

void Label::setText(const std::string& text)
{
    if (text == text_) return;
    text_ = text;
    render();
}

void Label::setWidth(float width)
{
    width_ = std::max(0.0f, width);
    render();
}

void Label::setAlignment(Align align)
{
    align_ = align;
    render();
}

void Label::setAutoSize(bool on)
{
    autoSize_ = on;
    render();
}

bool Label::render()
{
    strips_.clear();
    textWidth_ = textHeight_ = 0;
    TTF_Font* font = fontOfSize(pixelSize(fontSize_));
    if (font && !text_.empty()) {
        TTF_SetFontWrappedAlign(font, align_ == Align::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                      : align_ == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_LEFT);
        std::string_view shown = std::string_view(text_).substr(0, utf8PrefixLength(text_, kMaxTextBytes));
        if (shown.size() < text_.size())
            log::warn("Label", "text of %zu bytes cut to its first %zu (\"%.40s\")", text_.size(),
                      shown.size(), text_.c_str());
        for (const std::string& block : textBlocks(shown)) {
            if (block.empty()) {
                textHeight_ += static_cast<float>(TTF_FontLineSkip(font)); // a blank line
            } else if (SDL_Surface* rgba = blockSurface(font, block, width_)) {
                addStrips(rgba);
                SDL_FreeSurface(rgba);
            }
        }
    }
    if (autoSize_) setContentSize({width_ > 0 ? width_ : textWidth_, textHeight_});
    return !strips_.empty();
}

// A block's pixels below the blocks before it, in strips no taller than the renderer's largest texture.
void Label::addStrips(SDL_Surface* rgba)
{
    Renderer* r = Renderer::current();
    int limit = std::min(r ? r->maxTextureSize() : 4096, Image::kMaxSide);
    SDL_LockSurface(rgba);
    for (int top = 0; top < rgba->h; top += limit) {
        Ref<Image> image = imageOfRows(rgba, top, std::min(limit, rgba->h - top));
        Ref<Texture> texture = image ? Texture::create(image) : nullptr;
        if (texture) strips_.push_back({texture, textHeight_ + static_cast<float>(top)});
    }
    SDL_UnlockSurface(rgba);
    textWidth_ = std::max(textWidth_, static_cast<float>(rgba->w));
    textHeight_ += static_cast<float>(rgba->h);
}

void Label::draw(Renderer& renderer, const Affine& world)
{
    if (strips_.empty()) return;
    Size box = contentSize();
    float alignFactor = align_ == Align::Center ? 0.5f : align_ == Align::Right ? 1.0f : 0.0f;
    Color4 c = tintedColor(color(), opacity());
    for (auto& strip : strips_) {
        float w = static_cast<float>(strip.texture->width());
        float h = static_cast<float>(strip.texture->height());
        // Each block is aligned on its own, as its lines are within it.
        float x = (box.width - w) * alignFactor;
        Rect quad{x, box.height - strip.top - h, w, h};
        renderer.drawQuad(strip.texture->handle(renderer), world, quad, {0, 0, 1, 1}, c, Blend::Normal);
    }
}

} // namespace engine
