#pragma once

// A headless shell for the flow and prompt views: the root scene with its fixed layers on a
// 1080 x 1920 window, a recording host and recording audio, settings and assets in a private
// temporary folder, every shell singleton fresh. Layouts and pictures are written per test, so
// each test states exactly the nodes it relies on.

#include "app/ShellPlugins.h"
#include "app/TeskBaseView.h"
#include "app/TeskBgLayer.h"
#include "app/TeskButtonLayer.h"
#include "app/TeskData.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskMain.h"
#include "app/TeskMainLayer.h"
#include "app/TeskScreenManager.h"
#include "app/TeskSoundManager.h"
#include "app/TeskUiLayer.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Files.h"
#include "engine/services/RecordingAudio.h"
#include "engine/services/Settings.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"
#include "privacy/PingFenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace flowtest {

namespace fs = std::filesystem;

class FlowShell : public ::testing::Test {
protected:
    static constexpr float kWidth = 1080, kHeight = 1920;

    void SetUp() override
    {
        char pattern[] = "/tmp/flow-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        temp_ = pattern;
        fs::create_directories(temp_ + "/assets");
        fs::create_directories(temp_ + "/data");

        auto lines = lines_;
        engine::log::setSink([lines](engine::log::Level, const std::string& tag, const std::string& message) {
            lines->push_back(tag + ": " + message);
        });

        dropShell();
        engine::Director::get().setWindowSize({kWidth, kHeight});
        engine::Files::get().setAssetRoot(temp_ + "/assets");
        engine::Files::get().clearSearchPaths();
        engine::Settings::get().setDataDir(temp_ + "/data");

        auto recordingHost = std::make_unique<RecordingHost>();
        host = recordingHost.get();
        HostBridge::set(std::move(recordingHost));
        auto recordingAudio = std::make_unique<engine::RecordingAudio>();
        audio = recordingAudio.get();
        engine::Audio::set(std::move(recordingAudio));

        TeskMain().onRun();
        step();
        host->clear();
        audio->clear();
    }

    void TearDown() override
    {
        dropShell();
        HostBridge::set(nullptr);
        engine::Audio::set(nullptr);
        engine::log::resetSink();
        std::error_code ec;
        fs::remove_all(temp_, ec);
    }

    // Writes a layout (docs/layout-format.md) under the asset root.
    void writeLayout(const std::string& name, const std::string& json) { writeFile(name, json); }

    void writeFile(const std::string& name, const std::string& text)
    {
        fs::path path = fs::path(temp_) / "assets" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    void writePicture(const std::string& name, int width, int height)
    {
        fs::path path = fs::path(temp_) / "assets" / name;
        fs::create_directories(path.parent_path());
        engine::Ref<engine::Image> image = engine::Image::create(width, height);
        ASSERT_TRUE(image && image->save(path.string())) << name;
    }

    std::string dataDir() const { return temp_ + "/data"; }

    static void step(int frames = 1) { engine::Director::get().advance(frames); }
    // Whole frames for the time, rounded: the clock runs at 60 frames per second.
    static void stepSeconds(float seconds) { step(static_cast<int>(std::lround(seconds * 60.0f))); }

    // A node's point in window coordinates.
    static engine::Vec2 pointOf(const engine::Node* node)
    {
        return node->parent() ? node->parent()->toWorld(node->position()) : node->position();
    }

    static void touchDown(engine::Vec2 p, int id = 1)
    {
        engine::Director::get().input().touchDown(id, p);
        step();
    }
    static void touchUp(engine::Vec2 p, int id = 1)
    {
        engine::Director::get().input().touchUp(id, p);
        step();
    }
    static void tap(engine::Vec2 p, int id = 1)
    {
        touchDown(p, id);
        touchUp(p, id);
    }
    static void tap(const engine::Node* node) { tap(pointOf(node)); }

    static CURRENTSCENE currentScene() { return TeskScreenManager::getInstance()->getCurrentScene(); }
    // Every change of screen hides the banner first, so this counts the changes requested.
    size_t sceneRequests() const { return host->count("hideBanner"); }

    size_t played(const std::string& effect) const
    {
        const std::string prefix = "playEffect " + effect + " ";
        return std::count_if(audio->entries().begin(), audio->entries().end(),
                             [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }

    bool logged(const std::string& fragment) const
    {
        return std::any_of(lines_->begin(), lines_->end(),
                           [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
    }

    // The first child of `parent` of the given type name, or null.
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

    RecordingHost* host = nullptr;
    engine::RecordingAudio* audio = nullptr;

private:
    static void dropShell()
    {
        engine::Director::get().reset();
        TeskBgLayer::destroyInstance();
        TeskMainLayer::destroyInstance();
        TeskButtonLayer::destroyInstance();
        TeskEffectLayer::destroyInstance();
        TeskUiLayer::destroyInstance();
        TeskSoundManager::destroyInstance();
        TeskData::destroyInstance();
        TeskScreenManager::getInstance()->reset();
        PingFenManager::getInstance()->reset();
        ShellPlugins::get() = ShellPlugins{};
        engine::TextureCache::get().clear();
    }

    std::string temp_;
    std::shared_ptr<std::vector<std::string>> lines_ = std::make_shared<std::vector<std::string>>();
};

// An ordinary view that claims every touch and counts them: whatever reaches it was not taken by
// the view under test.
class TouchProbe : public TeskBaseView {
public:
    static engine::Ref<TouchProbe> create() { return createView<TouchProbe>(); }
    const char* typeName() const override { return "TouchProbe"; }
    bool onTouchBegan(const engine::Touch&) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

} // namespace flowtest
