#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of a running tree; covers the window.
class Scene : public Node {
public:
    static Ref<Scene> create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }
};

} // namespace engine
