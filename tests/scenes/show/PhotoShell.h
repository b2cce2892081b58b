#pragma once

// The shell fixture over the built asset pack with a real headless window of the fixture's size,
// so captures, off-screen pictures and file writes happen as in the game. Frames are drawn only
// when something asks for one (a capture, a file write).

#include "support/SceneShell.h"

#include "app/ShellPlugins.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/RecordingAudio.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace showtest {

class PhotoShell : public SceneShell {
protected:
    static constexpr float kWidth = 1080, kHeight = 1920;

    static engine::Window& window()
    {
        static engine::Ref<engine::Window> shared = [] {
            engine::Window::Options options;
            options.headless = true;
            options.title = "show tests";
            options.width = static_cast<int>(kWidth);
            options.height = static_cast<int>(kHeight);
            return engine::Window::create(options);
        }();
        if (!shared) {
            ADD_FAILURE() << "no headless window";
            std::abort();
        }
        return *shared;
    }

    void SetUp() override
    {
        window();
        SceneShell::SetUp();
        // These suites are about the scenes themselves: the you-may-like popup that the show scene
        // opens (it covers and pauses the scene) is tested with the promotion views; the tests
        // that want it put it back.
        assembledYouMayLike = ShellPlugins::get().makeYouMayLike;
        ShellPlugins::get().makeYouMayLike = nullptr;
        engine::Director::get().setDrawEveryFrame(false);
        buildRootKeepingLog();
        host->clear();
        audio->clear();
    }

    using ShellFixture::tap;
    void tap(const engine::Node* node) { tap(centreOf(node)); }

    // What the player sees now, drawn at the window's size (transparent where nothing is drawn).
    static engine::Ref<engine::Image> screen()
    {
        engine::Scene* scene = engine::Director::get().runningScene();
        if (!scene) return nullptr;
        engine::Ref<engine::RenderTarget> target =
            engine::RenderTarget::create(static_cast<int>(kWidth), static_cast<int>(kHeight));
        target->beginWithClear({0, 0, 0, 0});
        target->draw(scene);
        target->end();
        return target->readPixels();
    }

    // The pixel at (x, y) in the game's terms: y up from the bottom row.
    static engine::Color4 pixelAt(const engine::Image& image, engine::Vec2 p)
    {
        int x = static_cast<int>(p.x), row = image.height() - 1 - static_cast<int>(p.y);
        if (x < 0 || x >= image.width() || row < 0 || row >= image.height()) {
            ADD_FAILURE() << "pixel (" << p.x << ", " << p.y << ") is outside the picture";
            return {};
        }
        const uint8_t* px = image.data() + (static_cast<size_t>(row) * image.width() + x) * 4;
        return {px[0], px[1], px[2], px[3]};
    }

    static bool near(engine::Color4 a, engine::Color4 b, int tolerance = 3)
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
    }

    static std::string describe(engine::Color4 c)
    {
        return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
               std::to_string(c.a) + ")";
    }

    // A folder of the test's own under the fixture's data folder.
    std::string folder(const std::string& name) const
    {
        std::filesystem::path p = std::filesystem::path(dataDir) / name;
        std::filesystem::create_directories(p);
        return p.string();
    }

    ShellPlugins::Factory assembledYouMayLike; // the game's own popup, as assembled
};

} // namespace showtest
