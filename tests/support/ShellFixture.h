#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>

class RecordingHost;
namespace engine {
class RecordingAudio;
}

// Boots the game's shell headless for a test: a fresh director and shell singletons, a recording
// host and recording audio, a fresh data folder, the built asset pack, and the window size asked.
// Time is virtual: step() advances frames of 1/60 s.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Window size and a simulated notch (the safe area's top inset).
    void setWindow(float width, float height, float safeTop = 0);
    // The root scene with its layers, as the launch builds it (no consent, no scene change).
    void buildRoot();
    // The whole launch: root scene, then consent or the logo depending on "yinsi_agree".
    void launch();
    void agreeBeforeLaunch();

    void step(float seconds);
    void frames(int n);

    void touchDown(engine::Vec2 p);
    void touchMove(engine::Vec2 p);
    void touchUp(engine::Vec2 p);
    // Down, one frame, up, one frame.
    void tap(engine::Vec2 p);
    // The centre of a node's bounding box, in window coordinates.
    static engine::Vec2 centreOf(const engine::Node* node);
    // First node with that name anywhere under the running scene (depth first), or null.
    static engine::Node* find(const std::string& name);

    RecordingHost* host = nullptr;           // owned by the host bridge
    engine::RecordingAudio* audio = nullptr; // owned by the audio service
    std::string dataDir;
};
