#pragma once

#include "engine/scene/Node.h"

#include <string>
#include <vector>

// Finds a node by a chain of names such as "di/agree" or "map/*/kuang": the last name is the node,
// each earlier one its parent, grandparent and so on; "*" stands for any one node. The chain may
// start anywhere under (and including) the root. Among several matches the first one met in a
// depth-first walk of the children, in their order, wins.
class NodePath {
public:
    // Splits at "/"; false for an empty path or an empty part ("a//b", "/a").
    static bool split(const std::string& path, std::vector<std::string>& parts);
    // Null when nothing matches or the path is malformed.
    static engine::Node* find(engine::Node* root, const std::string& path);
    // The centre of the node's bounding box in window coordinates.
    static engine::Vec2 worldCentre(const engine::Node& node);
    // The node's content rectangle in window coordinates.
    static engine::Rect worldBox(const engine::Node& node);
};
