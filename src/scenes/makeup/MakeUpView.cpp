/*
 * Runs the scene in which a nail is chosen for painting. onRun loads a background and a hands
 * layout, empties the shared list of painted nails and delays onReady, which puts up the guide and
 * opens the canTouch gate. A press then stores the nail place under the finger as the click node,
 * and the release turns that node's name into a nail number and lays a drawing view for it on top
 * as a child.
 */
#include "scenes/makeup/MakeUpView.h"

#include "app/TeskBgLayer.h"
#include "app/TeskData.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskReaderManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Log.h"
#include "scenes/makeup/MakeUpDrawView.h"

#include <cctype>

using namespace engine;

void MakeUpView::onRun()
{
    loadLayouts();
    onEye();
    emptyPaintedNails();
    runAction(Sequence::create({Delay::create(kStartSeconds), Call::create([this] { onReady(); })}));
}

void MakeUpView::loadLayouts()
{
    Ref<Node> bg = TeskReaderManager::getNodeFromStudio("makeup_bg.csb", ALIGN_CENTER, SCALE_BIG, 768, 1024);
    setUIBgNode(bg.get());
    TeskBgLayer::getInstance()->addChild(bg.get());
    Ref<Node> ui =
        TeskReaderManager::getNodeFromStudio("makeup.csb", ALIGN_BOTTOM_CENTER, SCALE_WIDTH, 768, 1024);
    setUINode(ui.get());
    addChild(ui.get());
}

void MakeUpView::emptyPaintedNails()
{
    // Every visit starts from bare nails.
    TeskData::getInstance()->ZhiJiaList.assign(TeskData::kNailCount, nullptr);
}

void MakeUpView::onReady()
{
    Node* nails = findUI("zhijia");
    if (nails && nails->children().size() > 1)
        TeskEffectLayer::getInstance()->addClickHead(nails->children()[1].get(), HEAD_CENTER);
    canTouch = true;
}

void MakeUpView::onEye() { blink("yanpi", "yanjing", 2.0f); }

bool MakeUpView::onTouchBegan(const Touch& touch)
{
    if (!canTouch) return false;
    Node* nails = findUI("zhijia");
    if (!nails) return false;
    // The first place under the finger wins. The guide is taken down on the press, and a press
    // that misses leaves it up.
    for (const Ref<Node>& place : nails->children()) {
        if (!getIsClickNode(place.get(), touch.location)) continue;
        TeskEffectLayer::getInstance()->removeClickHead();
        setClickNode(place.get());
        return true;
    }
    return false;
}

int MakeUpView::nailNumberOf(const std::string& name)
{
    // Two digits are read for the exact name "zhijia10"; other names give their last character, so
    // "zhijia3" is 3. An empty name or a non-digit ending gives 0, which onTouchEnded turns away.
    const size_t digits = name == "zhijia10" ? 2 : 1;
    if (name.size() < digits) return 0;
    int n = 0;
    for (size_t i = name.size() - digits; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

void MakeUpView::onTouchEnded(const Touch&)
{
    Node* place = getClickNode();
    if (!place) return;
    // Cleared before the number is checked, so a rejected name leaves no place behind for a later
    // release.
    setClickNode(nullptr);
    const int nail = nailNumberOf(place->name());
    if (nail < AddNailsView::kFirstNail || nail > AddNailsView::kLastNail) {
        log::warn("Nails", "MakeUpView: the place \"%s\" names no nail 1 to 10", place->name().c_str());
        return;
    }
    Ref<MakeUpDrawView> draw = MakeUpDrawView::create();
    if (!draw) return;
    draw->setZhiJiaNum(nail);
    addChild(draw.get());
}
