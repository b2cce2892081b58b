/*
 * Keeps the current screen's view as a child and remembers it by a plain pointer that is checked
 * against the children before being handed out.
 */
#include "app/TeskMainLayer.h"

#include "app/Singleton.h"

using namespace engine;

TeskMainLayer* TeskMainLayer::getInstance()
{
    if (!singletonSlot<TeskMainLayer>()) singletonSlot<TeskMainLayer>() = make<TeskMainLayer>();
    return singletonSlot<TeskMainLayer>().get();
}

void TeskMainLayer::destroyInstance() { singletonSlot<TeskMainLayer>() = nullptr; }

void TeskMainLayer::addUINode(Node* node)
{
    if (!node) return;
    addChild(node, 0);
    setUINode(node);
}

Node* TeskMainLayer::getUINode() const
{
    // Only addresses are compared, so a pointer to a view already freed is never dereferenced.
    for (const Ref<Node>& child : children())
        if (child.get() == uiNode_) return uiNode_;
    return nullptr;
}
