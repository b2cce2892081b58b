#pragma once

#include "engine/scene/Node.h"

#include <rapidjson/document.h>

#include <string>

// The running scene as JSON, for scripted runs and tests:
// {"time": game seconds, "scene": the screen manager's scene value, "root": NODE}, where NODE holds
// type, name, tag, visible, opacity, position, scale, rotation, size, box (world), "file" for
// sprites, "text" for labels, and children.
class SceneDump {
public:
    static void writeNode(const engine::Node& node, rapidjson::Value& out,
                          rapidjson::Document::AllocatorType& alloc);
    static std::string toJson(double time, int scene, const engine::Node* root);
    // Writes toJson to `path`; false with a log line when the file cannot be written.
    static bool save(const std::string& path, double time, int scene, const engine::Node* root);
};
