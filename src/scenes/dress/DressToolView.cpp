/*
 * Switches the dressing tool bar between its tabs and its back button. A press remembers the node
 * it hit, and the release turns that node's name into an opened or closed list through the two
 * callbacks given by setList. onToolVisible moves the bar and decides which of the two can be
 * seen.
 */
#include "scenes/dress/DressToolView.h"

#include "app/TeskReaderManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "scenes/dress/DressListView.h"

#include <string>

using namespace engine;

namespace {

// The tabs in the order they are hit-tested, with the list each opens.
struct Tab {
    const char* name;
    int32_t list;
};
constexpr Tab kTabs[] = {
    {"jiezhi", DRESS_JIEZHI},
    {"shoushi", DRESS_SHOUSHI},
    {"wenshen", DRESS_WENSHEN},
    {"zuanshi", DRESS_ZUANSHI},
};

} // namespace

void DressToolView::onRun()
{
    Ref<Node> ui =
        TeskReaderManager::getNodeFromStudio("dressup_tool.csb", ALIGN_RIGHT_CENTER, SCALE_SMALL, 768, 1024);
    setUINode(ui.get());
    addChild(ui);
    Node* back = findUI("fanhui");
    if (!back) return;
    // The back button pulses forever, one second a round, even while hidden; onToolVisible stops
    // only the bar's own actions.
    back->runAction(RepeatForever::create(Sequence::create({
        ScaleTo::create(0.5f, 1.1f),
        ScaleTo::create(0.5f, 1.0f),
    })));
    back->setVisible(false);
}

bool DressToolView::onTouchBegan(const Touch& touch)
{
    setClickNode(nullptr);
    Node* tool = findUI("tool");
    for (const Tab& tab : kTabs) {
        Node* node = tool ? findIn(tool, tab.name) : nullptr;
        if (getIsClickNode(node, touch.location)) {
            setClickNode(node);
            return true;
        }
    }
    Node* back = findUI("fanhui");
    // A touch on neither a tab nor the back button isn't claimed.
    if (!getIsClickNode(back, touch.location)) return false;
    setClickNode(back);
    return true;
}

void DressToolView::onTouchEnded(const Touch& touch)
{
    Node* clicked = getClickNode();
    setClickNode(nullptr);
    // Both callbacks must be set, or a release does nothing and the bar stays where it is.
    if (!clicked || !openList || !closeList) return;
    if (clicked->name() == "fanhui") {
        closeList();
        onToolVisible(true);
        return;
    }
    for (const Tab& tab : kTabs) {
        if (clicked->name() != tab.name) continue;
        onToolVisible(false);
        openList(tab.list);
        return;
    }
}

void DressToolView::onToolVisible(bool visible)
{
    Node* tool = findUI("tool");
    Node* back = findUI("fanhui");
    if (!tool) return;
    // Stopping the earlier slide also drops its final call. Without this, going back during the
    // slide-out would let that call hide the bar that has just been brought in.
    tool->stopAllActions();
    if (visible) {
        tool->setVisible(true);
        if (back) back->setVisible(false);
        tool->runAction(MoveTo::create(kSlideSeconds, {0, 0}));
        return;
    }
    // The swap waits for the end of the slide, so the bar stays visible while it moves and the
    // back button appears 0.5 s after the tap.
    tool->runAction(Sequence::create({
        MoveTo::create(kSlideSeconds, {kSlideOut, 0}),
        Call::create([tool, back] {
            tool->setVisible(false);
            if (back) back->setVisible(true);
        }),
    }));
}
