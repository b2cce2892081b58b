#include "scenes/mask/TeskDropView.h"

#include "app/TeskEffectLayer.h"
#include "app/TeskScreenManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

constexpr const char* kShadowName = "yingzi";

} // namespace

void TeskDropView::setShadowsVisible(Node* dropNode, bool visible) const
{
    // Only tool trays have shadows: "tool" -> group -> item, tied to their tool by an equal tag.
    Node* ui = getUINode();
    Node* tools = ui ? ui->childByName("tool") : nullptr;
    if (!tools || !dropNode) return;
    for (const auto& group : tools->children()) {
        for (const auto& item : group->children()) {
            if (item->name() == kShadowName && item->tag() == dropNode->tag()) item->setVisible(visible);
        }
    }
}

Vec2 TeskDropView::dropNodeInFloatingSpace(Node* dropNode, Node* floatingParent) const
{
    Vec2 world =
        dropNode->parent() ? dropNode->parent()->toWorld(dropNode->position()) : dropNode->position();
    return floatingParent ? floatingParent->toLocal(world) : world;
}

void TeskDropView::onDropBegin(const Touch&, const std::string& fileName, bool keepVisible)
{
    Node* dropNode = getDropNode();
    if (!dropNode) {
        log::warn("Drop", "%s: a drag began with no drop node", typeName());
        return;
    }
    // The floating sprite comes first: when it cannot be made there is no drag, and the picked-up
    // node must not vanish with nothing to show for it.
    Ref<Sprite> floating;
    if (!fileName.empty()) {
        floating = Sprite::create(fileName);
    } else if (auto* sprite = dynamic_cast<Sprite*>(dropNode); sprite && sprite->texture()) {
        floating = Sprite::create(Ref<Texture>(sprite->texture()));
    } else {
        log::warn("Drop", "%s: the drop node \"%s\" has no picture to float", typeName(),
                  dropNode->name().c_str());
    }
    if (!floating) return;

    dropNode->setVisible(keepVisible);
    if (!keepVisible) setShadowsVisible(dropNode, false);
    setDropingView(floating.get());
    TeskEffectLayer* layer = TeskEffectLayer::getInstance();
    layer->addChild(floating, 0, kFloatingTag);
    floating->setScale(TeskScreenManager::getScreenSmallScale(768, 1024) * kFloatingScale);
    floating->setPosition(dropNodeInFloatingSpace(dropNode, layer));
}

void TeskDropView::onDropMove(const Touch& touch)
{
    Sprite* floating = getDropingView();
    if (!floating) return;
    Node* space = floating->parent();
    floating->setPosition(space ? space->toLocal(touch.location) : touch.location);
}

void TeskDropView::onDropEnd(const Touch& touch) { onDropEndCallBack(touch); }

void TeskDropView::complete(Sprite* floating, Node* dropNode, DROP_NODE_VISIBLE visibility)
{
    // A completion belongs to the drag it was scheduled for. When a newer drag has picked the same
    // node up again, that drag owns the node's visibility and the view's references.
    const bool current = getDropingView() == floating;
    const bool takenAgain = !current && getDropNode() == dropNode;
    if (visibility == DROP_NODE_SHOW && !takenAgain) setShadowsVisible(dropNode, true);
    if (floating) floating->removeFromParent();
    if (current) setDropingView(nullptr);
    if (dropNode && !takenAgain) {
        if (visibility == DROP_NODE_SHOW) dropNode->setVisible(true);
        if (visibility == DROP_NODE_HIDE) dropNode->setVisible(false);
    }
    if (current && getDropNode() == dropNode) setDropNode(nullptr);
}

void TeskDropView::onRemoveDropView(DROP_NODE_VISIBLE visibility, bool flyBack)
{
    Ref<Sprite> floating(getDropingView());
    Ref<Node> dropNode(getDropNode());
    if (!floating) {
        // No floating sprite was ever made: there is nothing to wait for.
        complete(nullptr, dropNode.get(), visibility);
        return;
    }
    // The completion holds the view and the drop node: either may leave its parent before it runs.
    Ref<TeskDropView> self(this);
    Sprite* target = floating.get(); // the action's own target: alive whenever the action runs
    Ref<Action> done = Call::create(
        [self, target, dropNode, visibility] { self->complete(target, dropNode.get(), visibility); });
    if (flyBack && dropNode) {
        Vec2 home = dropNodeInFloatingSpace(dropNode.get(), floating->parent());
        floating->runAction(Sequence::create({MoveTo::create(kFlyBackSeconds, home), done}));
    } else {
        floating->runAction(done);
    }
}
