#pragma once

#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A running scene on a fresh director, log lines captured, and a leak check at the end:
// every engine object made during a test must be gone once the director drops the scene.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::get().reset();
        liveBefore_ = engine::Object::liveCount();
        engine::log::setSink([this](engine::log::Level, const std::string& tag, const std::string& message) {
            logs.push_back(tag + ": " + message);
        });
        scene = engine::Scene::create();
        engine::Director::get().runScene(scene);
    }

    void TearDown() override
    {
        engine::Director::get().reset();
        scene = nullptr;
        engine::log::resetSink();
        EXPECT_EQ(engine::Object::liveCount(), liveBefore_) << "engine objects outlived the test";
    }

    static void step(int frames = 1) { engine::Director::get().advance(frames); }
    static engine::Director& director() { return engine::Director::get(); }

    // A node added to the running scene (or to `parent`).
    engine::Node* addNode(engine::Node* parent = nullptr, int z = 0)
    {
        auto n = engine::Node::create();
        (parent ? parent : scene.get())->addChild(n, z);
        return n.get();
    }

    bool logged(const std::string& fragment) const
    {
        for (auto& line : logs) {
            if (line.find(fragment) != std::string::npos) return true;
        }
        return false;
    }

    engine::Ref<engine::Scene> scene;
    std::vector<std::string> logs;

private:
    int64_t liveBefore_ = 0;
};
