/*
 * Looks nodes up by testing them in depth-first order as the end of the name chain and climbing
 * through parents to check the earlier names. The box helpers then turn a found node into window
 * coordinates.
 */
#include "desktop/NodePath.h"

namespace {

bool nameMatches(const engine::Node& node, const std::string& part)
{
    return part == "*" || node.name() == part;
}

// Does the chain end at `node`: node matches the last part, its parent the one before, and so on.
// `top` bounds the climb so a match never leans on ancestors outside the searched tree.
bool chainEndsAt(const engine::Node* node, const std::vector<std::string>& parts, const engine::Node* top)
{
    // The decrement sits in the test because i is unsigned; the body sees size - 1 down to 0.
    for (size_t i = parts.size(); i-- > 0;) {
        if (!node || !nameMatches(*node, parts[i])) return false;
        // Must come before the check against top, since the top node itself may match the first
        // name: "di/agree" is found when di is the root.
        if (i == 0) return true;
        if (node == top) return false;
        node = node->parent();
    }
    return false;
}

engine::Node* firstMatch(engine::Node* node, const std::vector<std::string>& parts, const engine::Node* top)
{
    // The node is tested before its children, so an outer match beats one nested inside it.
    if (chainEndsAt(node, parts, top)) return node;
    for (const engine::Ref<engine::Node>& child : node->children())
        if (engine::Node* hit = firstMatch(child.get(), parts, top)) return hit;
    return nullptr;
}

} // namespace

bool NodePath::split(const std::string& path, std::vector<std::string>& parts)
{
    parts.clear();
    if (path.empty()) return false;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // A trailing slash ends up here too, as "a/" leaves an empty last part.
        if (part.empty()) return false;
        parts.push_back(part);
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

engine::Node* NodePath::find(engine::Node* root, const std::string& path)
{
    std::vector<std::string> parts;
    if (!root || !split(path, parts)) return nullptr;
    return firstMatch(root, parts, root);
}

engine::Rect NodePath::worldBox(const engine::Node& node)
{
    engine::Size s = node.contentSize();
    return node.worldTransform().applyToRect({0, 0, s.width, s.height});
}

engine::Vec2 NodePath::worldCentre(const engine::Node& node)
{
    engine::Rect box = worldBox(node);
    return {box.midX(), box.midY()};
}
