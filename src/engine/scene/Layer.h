#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A full-window grouping node.
class Layer : public Node {
public:
    static Ref<Layer> create();
    bool init() override;
    const char* typeName() const override { return "Layer"; }
};

} // namespace engine
