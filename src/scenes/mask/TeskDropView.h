#pragma once

#include "app/TeskBaseView.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <string>

// What happens to the picked-up node when its floating copy goes. Value 1 has no name and
// behaves like DROP_NODE_KEEP.
enum DROP_NODE_VISIBLE : int32_t {
    DROP_NODE_KEEP = 0,
    DROP_NODE_SHOW = 2,
    DROP_NODE_HIDE = 3,
};

// Base of every view whose nodes the player picks up and drags. It reads no touches itself: a
// subclass decides when a drag begins, moves and ends, and calls the operations below. This class
// owns the mechanics: a floating copy of the picked-up node lives in the effect layer above
// everything, follows the finger, and goes at the end, at once or after flying back, while the
// picked-up node (and its "yingzi" shadows in a tool tray) is hidden and later shown again.
class TeskDropView : public TeskBaseView {
public:
    static constexpr int32_t kFloatingTag = 10000;
    static constexpr float kFloatingScale = 1.28f;
    static constexpr float kFlyBackSeconds = 0.5f;

    const char* typeName() const override { return "TeskDropView"; }

    // Called by onDropEnd; subclasses that drag end the drag here with onRemoveDropView.
    virtual void onDropEndCallBack(const engine::Touch& touch) {}
    // The picked-up node: set by the subclass before a drag begins, null again once the floating
    // sprite has gone.
    virtual engine::Node* getDropNode() const { return dropNode_.get(); }
    virtual void setDropNode(engine::Node* node) { dropNode_ = node; }
    // The floating sprite while a drag is under way (it belongs to the effect layer); null otherwise.
    virtual engine::Sprite* getDropingView() const { return dropingView_.get(); }
    virtual void setDropingView(engine::Sprite* sprite) { dropingView_ = sprite; }

    // Starts a drag of the drop node. An empty `fileName` makes the floating sprite share the drop
    // node's texture. The touch is not used.
    void onDropBegin(const engine::Touch& touch, const std::string& fileName, bool keepVisible);
    // Puts the floating sprite's centre under the finger.
    void onDropMove(const engine::Touch& touch);
    void onDropEnd(const engine::Touch& touch);
    // Removes the floating sprite at the next frame, or after a 0.5 s flight back to the drop node,
    // and then applies `visibility` to the drop node.
    void onRemoveDropView(DROP_NODE_VISIBLE visibility, bool flyBack);

private:
    void setShadowsVisible(engine::Node* dropNode, bool visible) const;
    engine::Vec2 dropNodeInFloatingSpace(engine::Node* dropNode, engine::Node* floatingParent) const;
    void complete(engine::Sprite* floating, engine::Node* dropNode, DROP_NODE_VISIBLE visibility);

    // Held, not merely pointed at: a list may drop an icon, or a scene change empty the effect
    // layer, while a drag is under way.
    engine::Ref<engine::Node> dropNode_;
    engine::Ref<engine::Sprite> dropingView_;
};
