/*
 * Sorts touches on a tray into drags and taps, with the click node as the switch. A touch that
 * lands on an item sets it, and a drag the subclass accepts clears it, after which moves and the
 * release go to the drag handlers. If it is still set at the release, the touch can only be a tap.
 * Entering the scene also records the item homes that onStopJumpTool restores.
 */
#include "scenes/mask/ToolView.h"

#include "app/TeskScreenManager.h"
#include "app/TeskSoundManager.h"
#include "engine/base/Log.h"

#include <cmath>
#include <cstdlib>

using namespace engine;

namespace {

constexpr const char* kEffectTimer = "updateEffect";

} // namespace

void ToolView::onEnter()
{
    schedule(
        kEffectTimer, [this](float dt) { updateEffect(dt); }, kTickSeconds, Node::kForever, 0);
    TeskDropView::onEnter();
    if (!findUI("tool")) return;
    forEachItem([this](Node* item) {
        toolPositions.push_back({item->name(), item->tag(), item->position()});
    });
}

void ToolView::onExit()
{
    unschedule(kEffectTimer);
    TeskDropView::onExit();
}

void ToolView::onPlayEffect(const std::string& name)
{
    // A call that comes too early is dropped, not queued. The count starts at 0, so even the first
    // sound waits ten ticks.
    if (effectTick < kTicksBetweenSounds) return;
    effectTick = 0;
    TeskSoundManager::getInstance()->onPlayEffect(name);
}

bool ToolView::onTouchBegan(const Touch& touch)
{
    touchBegan = touch.location;
    setClickNode(nullptr);
    Node* picked = nullptr;
    forEachItem([&](Node* item) {
        // The visit cannot stop early, so the test of picked makes the first hit in child order
        // win.
        if (picked || item->name() == "noclick" || item->name() == "yingzi") return;
        if (getIsClickNode(item, touch.location) && canPickTool(item)) picked = item;
    });
    setClickNode(picked);
    return picked != nullptr;
}

void ToolView::onTouchMoved(const Touch& touch)
{
    Node* tool = getClickNode();
    if (!tool) {
        onToolDropMoved(touch);
        return;
    }
    if (tool->name() == "bg") return;
    // Outward is leftwards for a vertical tray, otherwise towards larger y. At scale 1.5 the
    // threshold is 90, so a pull of 70 is not enough; when getIsMove() is false no distance is
    // needed.
    const float outward = getIsVertical() ? touchBegan.x - touch.location.x : touch.location.y - touchBegan.y;
    if (outward < kPickUpDistance * TeskScreenManager::getScreenSmallScale(768, 1024) && getIsMove()) return;
    // After a refusal the click node stays set, so the next move asks again.
    if (onToolDropBegan(touch)) {
        onCloseEye(true);
        setClickNode(nullptr);
    }
}

void ToolView::onTouchEnded(const Touch& touch)
{
    Node* tool = getClickNode();
    if (!tool) {
        onCloseEye(false);
        onToolDropEnded(touch);
        return;
    }
    // The axes are tested apart and fractions are cut off: 50.9 counts as 50 and is still a tap.
    const int dx = static_cast<int>(touch.location.x - touchBegan.x);
    const int dy = static_cast<int>(touch.location.y - touchBegan.y);
    if (std::abs(dx) > kTapTolerance || std::abs(dy) > kTapTolerance) return;
    if (tool->name() == "bg") return;
    onToolClick(touch);
}

void ToolView::onStopJumpTool()
{
    forEachItem([this](Node* item) {
        // Actions stop first, or a running slide would carry the item away from its home again.
        item->stopAllActions();
        for (const TOOLPOSITION& home : toolPositions) {
            if (home.name == item->name() && home.tag == item->tag()) item->setPosition(home.position);
        }
    });
}
