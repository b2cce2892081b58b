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
    virtual engine::Node* getUINode() const { return uiNode_; }
    virtual void setUINode(engine::Node* node) { uiNode_ = node; }

private:
    engine::Node* uiNode_ = nullptr;
};
