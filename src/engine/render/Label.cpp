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
#include <string_view>
#include <utility>

namespace engine {

namespace {

const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// The font, opened once for every size (each opening reads and parses the file again): a
// rendering sets the size it needs. Kept for the process and closed when it ends.
struct OpenFont {
    TTF_Font* font = nullptr;
    int size = 0;
    void close()
    {
        if (font) TTF_CloseFont(font);
        font = nullptr;
        size = 0;
    }
    ~OpenFont()
    {
        close();
        if (TTF_WasInit()) TTF_Quit();
    }
};
OpenFont openFont;
std::string fontOverride;

TTF_Font* fontOfSize(int size)
{
    if (openFont.font && openFont.size == size) return openFont.font;
    if (openFont.font) {
        if (TTF_SetFontSize(openFont.font, size) != 0) {
            log::error("Label", "cannot set the font to %d pixels: %s", size, TTF_GetError());
            return nullptr;
        }
        openFont.size = size;
        return openFont.font;
    }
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
    openFont.font = font;
    openFont.size = size;
    return font;
}

// SDL_ttf's wrapping takes time that grows with the square of the text's length, so long text is
// rendered in blocks of whole lines, each on its own, and stacked. A block of several lines is a
// surface as wide as the wrapping width, so blocks are also kept to a few lines, and blank lines
// are only space: a page of line breaks costs no pixels.
constexpr size_t kBlockBytes = 4096;
constexpr size_t kBlockLines = 32;

// The longest text a label shows. Longer text, from a broken layout or a downloaded page, would ask
// for minutes of work and gigabytes of pictures; it is cut at a whole character, with a log line.
constexpr size_t kMaxTextBytes = 64 * 1024;

// A piece of the text drawn on its own: lines to render, or a run of blank lines.
struct Block {
    std::string_view text; // empty for blank lines
    int blankLines = 0;
};

// The text in blocks of at most kBlockBytes and kBlockLines lines, split at newlines (a line longer
// than a block is cut at a whole character). A newline at the very end starts no line.
std::vector<Block> textBlocks(std::string_view text)
{
    std::vector<Block> blocks;
    size_t runStart = 0, runEnd = 0, runLines = 0;
    auto closeRun = [&] {
        if (runLines > 0) blocks.push_back({text.substr(runStart, runEnd - runStart), 0});
        runLines = 0;
    };
    for (size_t pos = 0; pos < text.size();) {
        size_t newline = text.find('\n', pos);
        size_t end = newline == std::string_view::npos ? text.size() : newline;
        if (end == pos) {
            closeRun();
            if (!blocks.empty() && blocks.back().text.empty())
                ++blocks.back().blankLines;
            else
                blocks.push_back({{}, 1});
        } else {
            if (runLines == kBlockLines || (runLines > 0 && end - runStart > kBlockBytes)) closeRun();
            if (runLines == 0) runStart = pos;
            while (end - runStart > kBlockBytes) {
                size_t cut = utf8PrefixLength(text.substr(runStart, end - runStart), kBlockBytes);
                if (cut == 0) cut = kBlockBytes;
                blocks.push_back({text.substr(runStart, cut), 0});
                runStart += cut;
            }
            runEnd = end;
            ++runLines;
        }
        if (newline == std::string_view::npos) break;
        pos = newline + 1;
    }
    closeRun();
    return blocks;
}

int pixelSize(float fontSize) { return std::clamp(static_cast<int>(std::lround(fontSize)), 1, 1000); }

Ref<Image> imageOfRows(SDL_Surface* s, int firstRow, int rows, int firstColumn, int columns)
{
    Ref<Image> image = Image::create(columns, rows);
    if (!image) return nullptr;
    const size_t row = static_cast<size_t>(columns) * 4;
    for (int y = 0; y < rows; ++y) {
        std::memcpy(image->data() + row * static_cast<size_t>(y),
                    static_cast<uint8_t*>(s->pixels) +
                        static_cast<size_t>(s->pitch) * static_cast<size_t>(firstRow + y) +
                        static_cast<size_t>(firstColumn) * 4,
                    row);
    }
    return image;
}

// The columns of an RGBA surface that hold any ink, as [first, end); first == end when none do.
// A block of several lines is as wide as the wrapping width whatever its lines hold.
std::pair<int, int> inkColumns(SDL_Surface* s)
{
    int first = s->w, end = 0;
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row =
            static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(s->pitch) * static_cast<size_t>(y);
        for (int x = 0; x < first; ++x)
            if (row[x * 4 + 3]) {
                first = x;
                break;
            }
        for (int x = s->w; x-- > end;)
            if (row[x * 4 + 3]) {
                end = x + 1;
                break;
            }
    }
    return first < end ? std::pair{first, end} : std::pair{0, 0};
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

void Label::setFontFile(const std::string& path)
{
    fontOverride = path;
    openFont.close();
}

std::string Label::fontFile()
{
    if (!fontOverride.empty()) return fontOverride;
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
        for (const Block& block : textBlocks(shown)) {
            if (block.text.empty()) {
                textHeight_ += static_cast<float>(TTF_FontLineSkip(font) * block.blankLines);
            } else if (SDL_Surface* rgba = blockSurface(font, std::string(block.text), width_)) {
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
    auto [first, end] = inkColumns(rgba);
    for (int top = 0; first < end && top < rgba->h; top += limit) {
        Ref<Image> image = imageOfRows(rgba, top, std::min(limit, rgba->h - top), first, end - first);
        Ref<Texture> texture = image ? Texture::create(image) : nullptr;
        if (texture)
            strips_.push_back({texture, textHeight_ + static_cast<float>(top), static_cast<float>(first),
                               static_cast<float>(rgba->w)});
    }
    SDL_UnlockSurface(rgba);
    textWidth_ = std::max(textWidth_, static_cast<float>(rgba->w));
    textHeight_ += static_cast<float>(rgba->h);
}

size_t Label::pixelCount() const
{
    size_t n = 0;
    for (const Strip& strip : strips_)
        n += static_cast<size_t>(strip.texture->width()) * static_cast<size_t>(strip.texture->height());
    return n;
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
        float x = (box.width - strip.blockWidth) * alignFactor + strip.left;
        Rect quad{x, box.height - strip.top - h, w, h};
        renderer.drawQuad(strip.texture->handle(renderer), world, quad, {0, 0, 1, 1}, c, Blend::Normal);
    }
}

} // namespace engine
