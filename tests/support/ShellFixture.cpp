/*
 * Puts the process-wide director, shell, host, audio, settings and file paths into a known state
 * before a test, then takes the scene, doubles and folder down after it. SetUp() assembles the
 * game but builds no scene: a test calls buildRoot() or launch() itself. Frames are advanced here
 * only through frames(), which step() and tap() use too, so a bare touchDown() or touchUp() runs
 * none.
 */
#include "support/ShellFixture.h"

#include "app/AppDelegate.h"
#include "app/ShellPlugins.h"
#include "app/ShellReset.h"
#include "app/TeskBgLayer.h"
#include "app/TeskButtonLayer.h"
#include "app/TeskData.h"
#include "app/TeskEffectLayer.h"
#include "app/TeskMain.h"
#include "app/TeskMainLayer.h"
#include "app/TeskScreenManager.h"
#include "app/TeskSoundManager.h"
#include "app/TeskUiLayer.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Audio.h"
#include "engine/services/Files.h"
#include "engine/services/RecordingAudio.h"
#include "engine/services/Settings.h"
#include "game/GameAssembly.h"
#include "host/HostBridge.h"
#include "host/HostCallbacks.h"
#include "support/RecordingHost.h"

#include <cstdlib>
#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Tests a child before its descendants, and a whole branch before the next sibling. The starting
// node itself is not compared, so find() cannot return the scene.
Node* findUnder(Node* node, const std::string& name)
{
    for (auto& c : node->children()) {
        if (c->name() == name) return c.get();
        if (Node* n = findUnder(c.get(), name)) return n;
    }
    return nullptr;
}

} // namespace

void ShellFixture::SetUp()
{
    // The engine's clock, queue and window size too: each test starts at time 0.
    Director::get().reset();
    resetShell();
    auto recordingHost = std::make_unique<RecordingHost>();
    // Taken before the move, which leaves the unique_ptr empty.
    host = recordingHost.get();
    HostBridge::set(std::move(recordingHost));
    auto recordingAudio = std::make_unique<RecordingAudio>();
    audio = recordingAudio.get();
    Audio::set(std::move(recordingAudio));
    // Parameterised tests are named "Case/3": keep the folder one level deep, so TearDown removes it all.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : test)
        if (c == '/' || c == '\\') c = '_';
    // The process id keeps test programs running side by side out of each other's folders.
    dataDir = (fs::temp_directory_path() / ("gp_shell_" + std::to_string(::getpid()) + "_" + test)).string();
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    Settings::get().setDataDir(dataDir);
    Files::get().setAssetRoot(GP_BINARY_DIR "/assets");
    Files::get().clearSearchPaths();
    // A fixed seed makes each test start from the same random sequence.
    engine::random::seed(1);
    setWindow(1080, 1920);
    assembleGame();
}

void ShellFixture::TearDown()
{
    Director::get().reset();
    resetShell();
    HostBridge::set(nullptr);
    Audio::set(nullptr);
    fs::remove_all(dataDir);
}

void ShellFixture::setWindow(float width, float height, float safeTop)
{
    Director::get().setWindowSize({width, height});
    // The inset comes off the height because y runs up from the bottom: 1920 with a safeTop of 100
    // leaves 0 to 1820.
    Director::get().setSafeArea({0, 0, width, height - safeTop});
}

void ShellFixture::buildRoot()
{
    TeskMain root;
    root.onRun();
}

void ShellFixture::agreeBeforeLaunch() { Settings::get().setBool("yinsi_agree", true); }

void ShellFixture::launch()
{
    AppDelegate::nativeEntry();
    AppDelegate::current()->applicationDidFinishLaunching();
}

void ShellFixture::frames(int n) { Director::get().advance(n); }

void ShellFixture::step(float seconds)
{
    // Rounds to the nearest frame: 1.5 s gives 90, while 0.008 s gives 0.48 + 0.5, cut to 0, so no
    // frame runs.
    int n = static_cast<int>(seconds * 60.0f + 0.5f);
    frames(n);
}

void ShellFixture::touchDown(Vec2 p) { Director::get().input().touchDown(0, p); }
void ShellFixture::touchMove(Vec2 p) { Director::get().input().touchMove(0, p); }
void ShellFixture::touchUp(Vec2 p) { Director::get().input().touchUp(0, p); }

void ShellFixture::tap(Vec2 p)
{
    touchDown(p);
    frames(1);
    touchUp(p);
    frames(1);
}

Vec2 ShellFixture::centreOf(const Node* node)
{
    // The bounding box is in the parent's coordinates, so the parent's transform is applied; the
    // node's own would count its position twice.
    Rect box = node->parent() ? node->parent()->worldTransform().applyToRect(node->boundingBox())
                              : node->boundingBox();
    return {box.midX(), box.midY()};
}

Node* ShellFixture::find(const std::string& name)
{
    Scene* scene = Director::get().runningScene();
    return scene ? findUnder(scene, name) : nullptr;
}
