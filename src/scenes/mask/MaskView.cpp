/*
 * Loads the studio layouts of the hand-care scene and puts each one in its starting state. The
 * main view adds its own layout first, then the whole hand, the close-up and the tray, and starts
 * the blinking once they are in place. The two hand views only load and prepare their layouts; the
 * tray changes them later.
 */
#include "scenes/mask/MaskView.h"

#include "app/TeskBgLayer.h"
#include "app/TeskReaderManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "scenes/mask/MaskToolView.h"

using namespace engine;

namespace {

Ref<Node> loadHandLayout(const char* file, int32_t align, int32_t scale)
{
    return TeskReaderManager::getNodeFromStudio(file, align, scale, 768, 1024);
}

} // namespace

void MaskView::onRun()
{
    Ref<Node> ui = loadHandLayout("mask.csb", ALIGN_BOTTOM_CENTER, SCALE_WIDTH);
    setUINode(ui.get());
    addChild(ui);
    Ref<Node> bg = loadHandLayout("mask_bg.csb", ALIGN_CENTER, SCALE_BIG);
    setUIBgNode(bg.get());
    // The background hangs in the shared background layer, so it is not a child of this view.
    TeskBgLayer::getInstance()->addChild(bg);

    Ref<MaskSmallHeadView> small = MaskSmallHeadView::create();
    smallHeadView = small.get();
    addChild(small);
    Ref<MaskBigHeadView> big = MaskBigHeadView::create();
    bigHeadView = big.get();
    addChild(big);
    big->setVisible(false);
    // A tray that cannot be created is left out; the hands and the blinking still come up.
    if (Ref<MaskToolView> tray = MaskToolView::create()) addChild(tray);
    onEye();
}

void MaskView::onEye() { blink("yanpi", "yanjing", kEyesOpenSeconds, kBlinkSeconds); }

void MaskSmallHeadView::onRun()
{
    Ref<Node> ui = loadHandLayout("mask_xiaoshou.csb", ALIGN_BOTTOM_CENTER, SCALE_WIDTH);
    setUINode(ui.get());
    addChild(ui);
    if (Node* cream = findUI("hushoushuangpos")) {
        // Two levels are hidden: showing the group alone later still leaves its "hushoushuang"
        // children unseen.
        for (const auto& child : cream->children()) {
            if (child->name() == "hushoushuang") child->setVisible(false);
        }
        cream->setVisible(false);
    }
    if (Node* sheen = findUI("hushoushuang")) sheen->setVisible(false);
    // Opacity 1 looks dry but still counts for hit tests: it means "not wet yet".
    if (Node* wet = findUI("shi")) {
        for (const auto& area : wet->children())
            area->setOpacity(1);
    }
}

void MaskBigHeadView::onRun()
{
    Ref<Node> ui = loadHandLayout("mask_dashou.csb", ALIGN_BOTTOM_CENTER, SCALE_WIDTH);
    setUINode(ui.get());
    addChild(ui);
}
