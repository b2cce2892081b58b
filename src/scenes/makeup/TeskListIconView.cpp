/*
 * Builds a list icon from a picture file and greys or restores that picture, finding it again by
 * its child tag.
 */
#include "scenes/makeup/TeskListIconView.h"

#include "engine/render/Sprite.h"

using namespace engine;

namespace {
constexpr Color3 kSelectedTint{128, 128, 128};
}

void TeskListIconView::addFile(const std::string& fileName)
{
    setFileName(fileName);
    Ref<Sprite> picture = Sprite::create(fileName);
    if (!picture) return; // logged by the sprite; the icon stays an empty box
    addChild(picture.get(), 0, kPictureTag);
    setAnchorPoint({0.5f, 0.5f});
    Size pic = picture->contentSize();
    // A 100 by 50 picture gets a box of 128 by 64 and sits at (64, 32).
    setContentSize({pic.width * kBoxFactor, pic.height * kBoxFactor});
    picture->setPosition(contentSize().width * 0.5f, contentSize().height * 0.5f);
}

void TeskListIconView::onClickEffect(bool selected)
{
    if (Node* picture = childByTag(kPictureTag))
        picture->setColor(selected ? kSelectedTint : Color3::white());
}
