// Two runs in one process: the second starts from the same state as the first, whatever the first
// left in the game's singletons, because every run start calls the one reset.

#include "app/AppDelegate.h"
#include "app/ServerAddress.h"
#include "app/ShellPlugins.h"
#include "app/ShellReset.h"
#include "app/TeskData.h"
#include "app/TeskScreenManager.h"
#include "app/TeskSoundManager.h"
#include "desktop/SceneDump.h"
#include "engine/base/Random.h"
#include "engine/base/Singletons.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/GameAssembly.h"
#include "host/HostCallbacks.h"
#include "paint/TeskDrawManager.h"
#include "privacy/PingFenManager.h"
#include "promo/AppManager.h"
#include "promo/MoreGamesView.h"
#include "support/FirstDifference.h"
#include "support/ShellFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// What a run shows and holds a few seconds after its launch, on the home screen.
struct RunStart {
    std::string screen;
    bool bannerLoaded = false;
    bool bannerClosed = false;
    std::vector<std::string> installedApps;
    bool soundOn = false;
    int moreGamesFrame = 0;
    size_t catalogueRecords = 0;
    bool catalogueIn = false;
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
        assembleGame();
        keepTheNetworkOut();
        agreeBeforeLaunch();
        launch();
        step(3);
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
        AppManager* apps = AppManager::getInstance();
        s.catalogueRecords = apps->xinList.size() + apps->huoBaoList.size() + apps->tuiChuList.size();
        s.catalogueIn = apps->isXin || apps->isHuoBao || apps->isTuiChu;
        s.promoBase = ServerAddress::promoBase();
        return s;
    }

    // The catalogue and the policy are not asked for: their answers (or refusals) land on frames
    // the machine's load decides, and each failure draws from the random numbers the home
    // screen's stars draw from. The catalogue a run had is planted instead.
    static void keepTheNetworkOut()
    {
        ShellPlugins::get().startCatalogueRequests = [] {};
        ShellPlugins::get().requestPolicy = [] {};
    }

    // Leaves something behind in every kind of state a run keeps.
    void playTheRunAround()
    {
        ADBannerManager::onBannerSuccess();
        APPListManager::setAppList("com.example.one");
        frames(1);
        TeskScreenManager::getInstance()->changeScene(SCENE_MASK);
        step(1.5f);
        ADBannerManager::onBannerClose();
        TeskSoundManager::getInstance()->onStopSound();
        for (int i = 0; i < 2; ++i)
            PingFenManager::getInstance()->check_add_pingfen();
        TeskDrawManager::getInstance();
        ServerAddress::setPromoBase("http://127.0.0.1:1");
        APP_TYPE game;
        game.app_link = "https://example.com/game";
        AppManager::getInstance()->xinList.push_back(game);
        AppManager::getInstance()->isXin = true;
        step(7);
    }
};

TEST_F(RunStartTest, TwoRunsInOneProcessStartFromTheSameState)
{
    RunStart first = startRun();
    ASSERT_NE(first.screen.find("\"scene\":2"), std::string::npos) << "the first run is not at home";

    playTheRunAround();
    RunStart again = startRun();
    EXPECT_FALSE(again.bannerLoaded);
    EXPECT_FALSE(again.bannerClosed);
    EXPECT_TRUE(again.installedApps.empty());
    EXPECT_TRUE(again.soundOn);
    EXPECT_EQ(again.moreGamesFrame, first.moreGamesFrame);
    EXPECT_EQ(again.catalogueRecords, 0u);
    EXPECT_FALSE(again.catalogueIn);
    EXPECT_EQ(again.promoBase, first.promoBase) << "the server the run before chose";
    EXPECT_EQ(firstDifference(again.screen, first.screen), "");
    EXPECT_TRUE(again == first);

    // The rating prompt counts its map screens from the run's start: the third of this run.
    EXPECT_FALSE(PingFenManager::getInstance()->check_add_pingfen());
}

TEST_F(RunStartTest, TheResetEndsEverySingletonAndKeepsWhatTheHostSentForTheNextRun)
{
    assembleGame();
    keepTheNetworkOut();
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
    keepTheNetworkOut();
    launch();
    frames(1);
    EXPECT_EQ(TeskData::getInstance()->getAppList(), std::vector<std::string>{"com.example.early"})
        << "a callback sent between two runs belongs to the next";
}

} // namespace
