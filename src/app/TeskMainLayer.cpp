/*
 * Keeps the current screen's view as a child and returns the recorded pointer only if a child
 * still matches it, so a stale one is never dereferenced.
 */
#include "app/TeskMainLayer.h"

#include "engine/base/Singleton.h"

using namespace engine;

TeskMainLayer* TeskMainLayer::getInstance() { return Singleton<TeskMainLayer>::get(); }

void TeskMainLayer::destroyInstance() { Singleton<TeskMainLayer>::drop(); }

void TeskMainLayer::addUINode(Node* node)
{
    if (!node) return;
    addChild(node, 0);
    setUINode(node);
}

Node* TeskMainLayer::getUINode() const
{
    for (const Ref<Node>& child : children())
        if (child.get() == uiNode_) return uiNode_;
    return nullptr;
}
