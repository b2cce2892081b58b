#pragma once

// The shell fixture with the layouts and pictures written per test into a private asset folder,
// so each test states exactly the nodes it relies on, and the prompts' run counter fresh.

#include "support/SceneShell.h"
#include "support/TouchProbe.h"

#include "app/ShellPlugins.h"
#include "app/TeskBgLayer.h"
#include "app/TeskButtonLayer.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskMainLayer.h"
#include "app/TeskScreenManager.h"
#include "app/TeskUiLayer.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Files.h"
#include "engine/services/RecordingAudio.h"
#include "engine/services/Settings.h"
#include "privacy/PingFenManager.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace flowtest {

class FlowShell : public SceneShell {
protected:
    static constexpr float kWidth = 1080, kHeight = 1920;

    void SetUp() override
    {
        SceneShell::SetUp();
        char pattern[] = "/tmp/flow-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        assets_ = pattern;
        engine::Files::get().setAssetRoot(assets_);
        PingFenManager::getInstance()->reset();
        buildRootKeepingLog();
        host->clear();
        audio->clear();
    }

    void TearDown() override
    {
        SceneShell::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }

    // A layout (docs/layout-format.md) or any other file under the asset root.
    void writeLayout(const std::string& name, const std::string& json)
    {
        std::filesystem::path path = std::filesystem::path(assets_) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << json;
    }

    void writePicture(const std::string& name, int width, int height)
    {
        std::filesystem::path path = std::filesystem::path(assets_) / name;
        std::filesystem::create_directories(path.parent_path());
        engine::Ref<engine::Image> image = engine::Image::create(width, height);
        ASSERT_TRUE(image && image->save(path.string())) << name;
    }

    // A node's point in window coordinates.
    static engine::Vec2 pointOf(const engine::Node* node)
    {
        return node->parent() ? node->parent()->toWorld(node->position()) : node->position();
    }

    // A touch going down (or up) and the frame that delivers it.
    void press(engine::Vec2 p)
    {
        touchDown(p);
        frames(1);
    }
    void release(engine::Vec2 p)
    {
        touchUp(p);
        frames(1);
    }
    using ShellFixture::tap;
    void tap(const engine::Node* node) { tap(pointOf(node)); }

    static CURRENTSCENE currentScene() { return TeskScreenManager::getInstance()->getCurrentScene(); }
    // Every change of screen hides the banner first, so this counts the changes requested.
    size_t sceneRequests() const { return host->count("hideBanner"); }

    size_t played(const std::string& effect) const
    {
        const std::string prefix = "playEffect " + effect + " ";
        return std::count_if(audio->entries().begin(), audio->entries().end(),
                             [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }

    // The first child of `parent` of that type, or null; and how many there are.
    static engine::Node* childOfType(const engine::Node* parent, const std::string& type)
    {
        for (const auto& child : parent->children()) {
            if (type == child->typeName()) return child.get();
        }
        return nullptr;
    }
    static size_t countOfType(const engine::Node* parent, const std::string& type)
    {
        return std::count_if(parent->children().begin(), parent->children().end(),
                             [&](const engine::Ref<engine::Node>& c) { return type == c->typeName(); });
    }

private:
    std::string assets_;
};

using ::TouchProbe;

} // namespace flowtest
