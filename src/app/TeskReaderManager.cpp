/*
 * Loads a layout file, scales its root for the window and places it by an alignment code. The
 * three loaders differ in their design size and in whether an animation is started, and they share
 * fit, which scales first and then positions. Design sizes are the width and height the layout was
 * drawn for, and the scale rules come from TeskScreenManager.
 */
#include "app/TeskReaderManager.h"

#include "app/TeskScreenManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

using Scales = TeskReaderManager::Scales;

Scales scalesFor(float dw, float dh)
{
    return {TeskScreenManager::getScreenBigScale(dw, dh), TeskScreenManager::getScreenSmallScale(dw, dh),
            TeskScreenManager::getScreenFullScaleX(dw), TeskScreenManager::getScreenFullScaleY(dh)};
}

Scales scales680_1024()
{
    return {TeskScreenManager::getScreenBigScale680_1024(), TeskScreenManager::getScreenSmallScale680_1024(),
            TeskScreenManager::getScreenFullScaleX680_1024(),
            TeskScreenManager::getScreenFullScaleY680_1024()};
}

// An unknown code, SCALE_NONE included, leaves the root's own scale as loaded. The width and
// height modes apply one factor to both axes, which keeps proportions, while SCALE_FULL may
// stretch.
void applyScale(Node* root, int32_t scale, const Scales& s)
{
    switch (scale) {
    case SCALE_BIG:
        root->setScale(s.big);
        break;
    case SCALE_SMALL:
        root->setScale(s.small);
        break;
    case SCALE_FULL:
        root->setScale(s.fullX, s.fullY);
        break;
    case SCALE_WIDTH:
        root->setScale(s.fullX);
        break;
    case SCALE_HEIGHT:
        root->setScale(s.fullY);
        break;
    default:
        break;
    }
}

// Gives the lower-left corner for a box of w x h. Boxes larger than the window get negative
// coordinates: centring 1536 x 2048 in a 1536 x 1024 window gives (0, -512), so the overflow is
// split evenly. The known flag tells a real (0, 0) from an unrecognised code.
Vec2 alignedPosition(int32_t align, float w, float h, bool& known)
{
    Size win = Director::get().windowSize();
    const float W = win.width, H = win.height;
    known = true;
    switch (align) {
    case ALIGN_CENTER:
        return {(W - w) * 0.5f, (H - h) * 0.5f};
    case ALIGN_LEFT_BOTTOM:
        return {0, 0};
    case ALIGN_LEFT_TOP:
        return {0, H - h};
    case ALIGN_LEFT_CENTER:
        return {0, (H - h) * 0.5f};
    case ALIGN_TOP_CENTER:
        return {(W - w) * 0.5f, H - h};
    case ALIGN_RIGHT_BOTTOM:
        return {W - w, 0};
    case ALIGN_RIGHT_TOP:
        return {W - w, H - h};
    case ALIGN_RIGHT_CENTER:
        return {W - w, (H - h) * 0.5f};
    case ALIGN_BOTTOM_CENTER:
        return {(W - w) * 0.5f, 0};
    default:
        known = false;
        return {0, 0};
    }
}

} // namespace

// The scale is read back after applyScale because the alignment needs the size on screen. For a
// 768 x 1024 design in a 1536 x 1024 window, SCALE_SMALL gives 1, so ALIGN_CENTER puts the root at
// x = (1536 - 768) / 2 = 384, y = 0. With an unknown alignment the root stays at the origin. The
// root must not be null.
void TeskReaderManager::fit(Node* root, int32_t align, int32_t scale, float dw, float dh, const Scales& s)
{
    applyScale(root, scale, s);
    float sx = root->scaleX(), sy = root->scaleY();
    root->setPosition(0, 0);
    bool known = false;
    Vec2 p = alignedPosition(align, sx * dw, sy * dh, known);
    if (known) root->setPosition(p);
}

Ref<Node> TeskReaderManager::getNodeFromStudio(const std::string& file, int32_t align, int32_t scale,
                                               float dw, float dh)
{
    Ref<Node> root = LayoutReader::load(file);
    fit(root.get(), align, scale, dw, dh, scalesFor(dw, dh));
    return root;
}

Ref<Node> TeskReaderManager::getNodeFromStudio680_1024(const std::string& file, int32_t align, int32_t scale)
{
    Ref<Node> root = LayoutReader::load(file);
    fit(root.get(), align, scale, 680, 1024, scales680_1024());
    return root;
}

Ref<Node> TeskReaderManager::getActionNodeFromStudio(const std::string& file, int32_t align, int32_t scale,
                                                     bool loop)
{
    LayoutReader::Layout layout = LayoutReader::read(file);
    fit(layout.root.get(), align, scale, 768, 1024, scalesFor(768, 1024));
    int frames = LayoutReader::play(layout, loop);
    // A single play removes its node when it ends: the frame count is turned into seconds at 60
    // frames a second, so 120 frames wait 2 s. A looping layout stays until its owner removes it.
    if (!loop) {
        layout.root->runAction(
            Sequence::create({Delay::create(static_cast<float>(frames) / 60.0f), RemoveSelf::create()}));
    }
    return layout.root;
}
