/*
 * Shows the map and turns a press on one of its stations into a scene change. The kEntries table
 * serves both directions: onTouchBegan walks it to find the pressed node, and onSeleteScene walks
 * it again to turn that node's name into a scene. A new station therefore needs a row here and a
 * layout node of the same name.
 */
#include "scenes/flow/MapView.h"

#include "app/TeskBgLayer.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskReaderManager.h"
#include "app/TeskScreenManager.h"
#include "app/TeskSoundManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Log.h"
#include "privacy/PingFenManager.h"

using namespace engine;

namespace {

struct Entry {
    const char* node;
    CURRENTSCENE scene;
};

// Tested in this order: where entries overlap, the first one wins.
constexpr Entry kEntries[] = {
    {"mask", SCENE_MASK},
    {"makeup", SCENE_MAKEUP},
    {"dressup", SCENE_DRESS},
    {"show", SCENE_SHOW1},
};

} // namespace

void MapView::onRun()
{
    Ref<Node> bg = TeskReaderManager::getActionNodeFromStudio("map_bg.csb", ALIGN_CENTER, SCALE_BIG, true);
    setUIBgNode(bg.get());
    TeskBgLayer::getInstance()->addChild(bg);
    Ref<Node> ui = TeskReaderManager::getActionNodeFromStudio("map.csb", ALIGN_CENTER, SCALE_SMALL, true);
    setUINode(ui.get());
    addChild(ui);
    onShowHui();
    PingFenManager::getInstance()->check_add_pingfen();
}

void MapView::onShowHui()
{
    // A cover that the layout lacks is simply skipped.
    for (const char* cover : {"makeuphui", "dressuphui", "showhui"}) {
        if (Node* node = findUI(cover)) node->setVisible(false);
    }
}

bool MapView::onTouchBegan(const Touch& touch)
{
    // The click node is not cleared in this class, so the first station pressed wins and later
    // touches are refused while its bounce plays.
    if (getClickNode()) return false;
    for (const Entry& entry : kEntries) {
        Node* node = findUI(entry.node);
        if (getIsClickNode(node, touch.location)) {
            setClickNode(node);
            return true;
        }
    }
    return false;
}

void MapView::onTouchEnded(const Touch& touch) { onSeleteScene(); }

void MapView::onSeleteScene()
{
    Node* chosen = getClickNode();
    if (!chosen) return;
    // SCENE_NONE stands for "no row matched" and ends the method before any sound or action.
    CURRENTSCENE scene = SCENE_NONE;
    for (const Entry& entry : kEntries) {
        if (chosen->name() == entry.node) scene = entry.scene;
    }
    if (scene == SCENE_NONE) {
        log::warn("MapView", "the pressed node \"%s\" is no station", chosen->name().c_str());
        return;
    }
    TeskSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
    TeskEffectLayer::getInstance()->addParticle("xiaoxing.plist", chosen, false);
    // The bounce is relative to the station's own scale: one laid out at 0.8 grows to 0.88 and
    // returns to 0.8. The callback copies the scene value, because it runs after this method has
    // returned.
    const float sx = chosen->scaleX(), sy = chosen->scaleY();
    chosen->runAction(Sequence::create({
        easeBackOut(ScaleTo::create(0.1f, sx * 1.1f, sy * 1.1f)),
        easeBackOut(ScaleTo::create(0.1f, sx, sy)),
        Call::create([scene] { TeskScreenManager::getInstance()->changeScene(scene); }),
    }));
}
