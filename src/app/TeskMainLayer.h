#pragma once

#include "engine/scene/Layer.h"

// The layer that holds the current screen's view.
class TeskMainLayer : public engine::Layer {
public:
    static TeskMainLayer* getInstance();
    static void destroyInstance();
    const char* typeName() const override { return "TeskMainLayer"; }

    // Adds the view (z-order 0) and records it as the current screen; ignores a missing node.
    void addUINode(engine::Node* node);
    // The current screen's view while it is still in this layer; null once a scene change has
    // emptied the layer (the view is freed then, so the record is never handed out).
    virtual engine::Node* getUINode() const;
    virtual void setUINode(engine::Node* node) { uiNode_ = node; }

private:
    engine::Node* uiNode_ = nullptr; // not owned: the layer's children hold the view
};
