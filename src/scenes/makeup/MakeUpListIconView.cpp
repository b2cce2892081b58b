/*
 * Turns a press on a list icon into either a new item for the brush or a wipe of the nail
 * canvases. Choosing only writes the number to TeskData, which the drawing view reads when the
 * next stroke starts. Wiping goes through the paint manager and then resets the sprites of the
 * view that holds the list.
 */
#include "scenes/makeup/MakeUpListIconView.h"

#include "app/TeskData.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "paint/TeskDrawManager.h"

using namespace engine;

void MakeUpListIconView::onClick()
{
    // The number is checked first because colour and pattern icons carry a style too; the style
    // means "clear" only when the number is negative.
    if (getIconNum() >= 0) {
        TeskData::getInstance()->setDrawZhiJiaNum(getIconNum());
        return;
    }
    if (getIconStyle() == kClearPolish)
        clearCanvases("4-1/muzhi.png", "muzhi", "4-1/zhitou.png", "zhitou");
    else if (getIconStyle() == kClearPatterns)
        clearCanvases("4-1/muzhi_huawen.png", "muzhi_huawen", "4-1/zhitou_huawen.png", "zhitou_huawen");
}

namespace {

// Shows the file's own picture again on the group's canvas sprite.
void resetSprite(TeskBaseView* drawView, const char* group, const char* sprite, const char* file)
{
    Node* canvas = drawView->findIn(drawView->findUI(group), sprite);
    if (auto* s = dynamic_cast<Sprite*>(canvas)) {
        if (Ref<Texture> texture = TextureCache::get().load(file)) s->setTexture(texture);
    }
}

} // namespace

void MakeUpListIconView::clearCanvases(const char* thumbFile, const char* thumbSprite, const char* fingerFile,
                                       const char* fingerSprite)
{
    // The list sits in the drawing view, whose nail canvases are wiped (thumb and finger both).
    Node* list = getListView();
    // Without a list or a fitting parent, the paint manager is still told to clear both files and
    // only the sprites are left alone.
    auto* drawView = list ? dynamic_cast<TeskBaseView*>(list->parent()) : nullptr;
    TeskDrawManager* paint = TeskDrawManager::getInstance();
    paint->onClearDrawImage(thumbFile);
    if (drawView) resetSprite(drawView, "muzhijia", thumbSprite, thumbFile);
    paint->onClearDrawImage(fingerFile);
    if (drawView) resetSprite(drawView, "zhijia", fingerSprite, fingerFile);
}
