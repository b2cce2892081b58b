#pragma once

#include "engine/base/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Window.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gptest {

// Headless rendering for tests: one hidden 768 x 1024 window (GL through the offscreen driver)
// shared by the whole test program, a clean director for each test (reset before and after; the
// window size is the window's; frames are drawn only on request), a private temporary folder, and
// helpers to draw a node into an off-screen picture and look at its pixels.
//
//     class MyViewTest : public gptest::RenderFixture {};
//     TEST_F(MyViewTest, ShowsTheBadge) {
//         ... build nodes, run a scene, Director::get().advance(n) ...
//         auto screen = captureScreen();
//         EXPECT_TRUE(near(pixelAt(*screen, 100, 200), {255, 0, 0, 255}));
//     }
class RenderFixture : public ::testing::Test {
public:
    static engine::Window& window();

protected:
    void SetUp() override;
    void TearDown() override;

    // A picture of one colour, made in memory.
    static engine::Ref<engine::Image> solidImage(int width, int height, engine::Color4 color);
    // A folder of this test's own, removed afterwards.
    const std::string& tempDir();
    // Writes the picture as a PNG in the temporary folder; returns the full path.
    std::string writePicture(const std::string& name, const engine::Image& image);

    // Draws the node (by its own transform) into a fresh width x height target cleared to
    // `clear` and reads it back (straight alpha, top row first).
    static engine::Ref<engine::Image> renderToImage(engine::Node* node, int width, int height,
                                                    engine::Color4 clear = {0, 0, 0, 0});
    // What the player would see now: the running scene drawn at the window's size (transparent
    // where nothing is drawn); null without a running scene.
    static engine::Ref<engine::Image> captureScreen();
    // The pixel at (x, y) counted in world terms: y up from the bottom row.
    static engine::Color4 pixelAt(const engine::Image& image, int x, int y);
    // Every channel within the tolerance.
    static bool near(engine::Color4 a, engine::Color4 b, int tolerance = 3);

    // Log lines written since the test began, as "Tag: message".
    const std::vector<std::string>& logLines() const { return *lines_; }
    bool logged(const std::string& fragment) const;

private:
    std::string temp_;
    std::shared_ptr<std::vector<std::string>> lines_ = std::make_shared<std::vector<std::string>>();
};

std::string describe(engine::Color4 c);

} // namespace gptest
