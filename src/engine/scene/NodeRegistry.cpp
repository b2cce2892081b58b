/*
 * Keeps a list of nodes and, in each node, its index there; a negative index means not listed.
 * Both must change together.
 */
#include "engine/scene/NodeRegistry.h"

#include <algorithm>

namespace engine {

void NodeRegistry::add(Node* node)
{
    if (node->*slot_ >= 0) return;
    node->*slot_ = static_cast<int32_t>(nodes_.size());
    nodes_.push_back(node);
}

void NodeRegistry::remove(Node* node)
{
    if (node->*slot_ < 0) return;
    // Erasing here would shift the nodes under a running walk and make the stored indices wrong.
    nodes_[static_cast<size_t>(node->*slot_)] = nullptr;
    node->*slot_ = -1;
    dirty_ = true;
}

void NodeRegistry::clear()
{
    for (Node* n : nodes_) {
        if (n) n->*slot_ = -1;
    }
    nodes_.clear();
    dirty_ = false;
}

void NodeRegistry::sweep()
{
    nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), nullptr), nodes_.end());
    // Closing gaps moves nodes down: in [A, gap, C], C goes from 2 to 1.
    for (size_t i = 0; i < nodes_.size(); ++i)
        nodes_[i]->*slot_ = static_cast<int32_t>(i);
    dirty_ = false;
}

} // namespace engine
