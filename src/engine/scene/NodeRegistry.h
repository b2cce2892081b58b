#pragma once

#include "engine/scene/Node.h"

#include <cstdint>
#include <vector>

namespace engine {

// The nodes a per-frame walker (the action manager, the scheduler) looks after, in the order they
// joined. Each node keeps its own index into the list in a member the walker names, so joining and
// leaving are O(1); a node leaving during a walk leaves a gap that the outermost walk sweeps.
class NodeRegistry {
public:
    using Slot = int32_t Node::*;
    explicit NodeRegistry(Slot slot) : slot_(slot) {}

    void add(Node* node);
    void remove(Node* node);
    void clear();

    // Calls visit(node) for each node listed when the walk began and still listed when reached,
    // holding a reference for the call. Nodes added during the walk wait for the next one.
    template <class Visit> void walk(Visit&& visit)
    {
        ++walking_;
        const size_t n = nodes_.size();
        for (size_t i = 0; i < n; ++i) {
            Node* node = nodes_[i];
            if (!node) continue;
            Ref<Node> keepAlive(node);
            visit(node);
        }
        if (--walking_ == 0 && dirty_) sweep();
    }

private:
    void sweep();

    std::vector<Node*> nodes_;
    Slot slot_;
    bool dirty_ = false;
    int32_t walking_ = 0;
};

} // namespace engine
