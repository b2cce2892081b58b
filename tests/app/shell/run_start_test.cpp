// Two runs in one process: the second starts from the same state as the first, whatever the first
// left in the game's singletons, because every run start calls the one reset.

#include "app/AppDelegate.h"
#include "app/ServerAddress.h"
#include "app/ShellReset.h"
#include "app/TeskData.h"
#include "app/TeskScreenManager.h"
#include "app/TeskSoundManager.h"
#include "desktop/SceneDump.h"
#include "engine/base/Random.h"
#include "engine/base/Singletons.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/HttpClient.h"
#include "game/GameAssembly.h"
#include "host/HostCallbacks.h"
#include "paint/TeskDrawManager.h"
#include "privacy/PingFenManager.h"
#include "promo/AppManager.h"
#include "promo/MoreGamesView.h"
#include "support/FirstDifference.h"
#include "support/ShellFixture.h"

#include <chrono>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr const char* kRefused = "http://127.0.0.1:9";

// What a run shows and holds a few seconds after its launch, on the home screen.
struct RunStart {
    std::string screen;
    bool bannerLoaded = false;
    bool bannerClosed = false;
    std::vector<std::string> installedApps;
    bool soundOn = false;
    int moreGamesFrame = 0;
    int listRequests = 0;
    std::string promoBase;
    bool operator==(const RunStart&) const = default;
};

class RunStartTest : public ShellFixture {
protected:
    // What the desktop program does between two runs: the last run's end drops the engine's
    // scene and clock, the next run's start resets the game and configures it again.
    RunStart startRun()
    {
        Director::get().reset();
        resetShell();
        engine::random::seed(1);
        setWindow(1080, 1920);
        ServerAddress::setPromoBase(kRefused);
        assembleGame();
        agreeBeforeLaunch();
        launch();
        play(3);
        RunStart s;
        s.screen =
            SceneDump::toJson(Director::get().time(), TeskScreenManager::getInstance()->getCurrentScene(),
                              Director::get().runningScene());
        TeskData* data = TeskData::getInstance();
        s.bannerLoaded = data->getBannerSuccess();
        s.bannerClosed = data->getBannerClose();
        s.installedApps = data->getAppList();
        s.soundOn = TeskSoundManager::getInstance()->SoundOn;
        s.moreGamesFrame = MoreGamesView::frameCounter();
        s.listRequests = AppManager::getInstance()->listRequestsSent();
        s.promoBase = ServerAddress::promoBase();
        return s;
    }

    // Frames as a headless run steps them: each waits for an answer on its way first, so the
    // catalogue's refusals land on the same frames in every run.
    void play(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            HttpClient::get().waitForAnswer(std::chrono::milliseconds(20));
            frames(1);
        }
    }

    // Leaves something behind in every kind of state a run keeps.
    void playTheRunAround()
    {
        ADBannerManager::onBannerSuccess();
        APPListManager::setAppList("com.example.one");
        frames(1);
        TeskScreenManager::getInstance()->changeScene(SCENE_MASK);
        play(1.5f);
        ADBannerManager::onBannerClose();
        TeskSoundManager::getInstance()->onStopSound();
        for (int i = 0; i < 2; ++i)
            PingFenManager::getInstance()->check_add_pingfen();
        TeskDrawManager::getInstance();
        ServerAddress::setPromoBase("http://127.0.0.1:1");
        play(7);
    }
};

TEST_F(RunStartTest, TwoRunsInOneProcessStartFromTheSameState)
{
    RunStart first = startRun();
    ASSERT_EQ(first.promoBase, kRefused);
    ASSERT_NE(first.screen.find("\"scene\":2"), std::string::npos) << "the first run is not at home";

    playTheRunAround();
    RunStart again = startRun();
    EXPECT_FALSE(again.bannerLoaded);
    EXPECT_FALSE(again.bannerClosed);
    EXPECT_TRUE(again.installedApps.empty());
    EXPECT_TRUE(again.soundOn);
    EXPECT_EQ(again.moreGamesFrame, first.moreGamesFrame);
    EXPECT_EQ(again.listRequests, first.listRequests);
    EXPECT_EQ(firstDifference(again.screen, first.screen), "");
    EXPECT_TRUE(again == first);

    // The rating prompt counts its map screens from the run's start: the third of this run.
    EXPECT_FALSE(PingFenManager::getInstance()->check_add_pingfen());
}

TEST_F(RunStartTest, TheResetEndsEverySingletonAndKeepsWhatTheHostSentForTheNextRun)
{
    ServerAddress::setPromoBase(kRefused);
    agreeBeforeLaunch();
    launch();
    step(3);
    EXPECT_GT(Singletons::count(), 10u);

    APPListManager::setAppList("com.example.early");
    resetShell();
    EXPECT_EQ(Singletons::count(), 1u) << "only the host callbacks' handlers, put back for the next run";
    EXPECT_EQ(AppDelegate::current(), nullptr);
    EXPECT_EQ(Director::get().runningScene(), nullptr);

    assembleGame();
    launch();
    frames(1);
    EXPECT_EQ(TeskData::getInstance()->getAppList(), std::vector<std::string>{"com.example.early"})
        << "a callback sent between two runs belongs to the next";
}

} // namespace
