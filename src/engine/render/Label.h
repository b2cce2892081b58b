#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// A line or block of text in one font that covers Latin and CJK. The text is drawn white and
// tinted by the node's colour and opacity. With a width the text wraps at word boundaries (CJK
// between any two characters); without, it breaks only at newlines. A block taller than the
// renderer's largest texture is kept as several strips.
class Label : public Node {
public:
    enum class Align { Left, Center, Right };

    // Null, with a log line, when no font can be opened.
    static Ref<Label> create(const std::string& text, float fontSize, float width = 0 /* 0: no wrap */);

    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    float fontSize() const { return fontSize_; }
    void setWidth(float width);
    float width() const { return width_; }
    void setAlignment(Align align);
    Align alignment() const { return align_; }
    // On (the default): the content size follows the text (the width when wrapping, the text's
    // height). Off: the content size is the caller's and the text sits at its top.
    void setAutoSize(bool on);
    bool autoSize() const { return autoSize_; }
    // Height of the rendered text in pixels (0 for no text).
    float renderedHeight() const { return textHeight_; }
    float renderedWidth() const { return textWidth_; }
    // Number of textures the text is kept in (more than one only for very tall blocks).
    size_t stripCount() const { return strips_.size(); }
    // Pixels the text is kept in, over all its textures.
    size_t pixelCount() const;

    // The font file used by every label: the one set here, else $GP_FONT, else the one in the
    // system's font folder. Setting it closes the open font; "" goes back to the default.
    static void setFontFile(const std::string& path);
    static std::string fontFile();

    void draw(Renderer& renderer, const Affine& world) override;
    const char* typeName() const override { return "Label"; }

    bool init(const std::string& text, float fontSize, float width);

private:
    struct Strip {
        Ref<Texture> texture;
        float top = 0;        // distance from the text's top edge
        float left = 0;       // the strip holds only the block's inked columns, from this one
        float blockWidth = 0; // the width of the block it was cut from, for the alignment
    };
    bool render();
    void addStrips(SDL_Surface* rgba);

    std::string text_;
    float fontSize_ = 24;
    float width_ = 0;
    Align align_ = Align::Left;
    bool autoSize_ = true;
    float textWidth_ = 0, textHeight_ = 0;
    std::vector<Strip> strips_;
};

} // namespace engine
