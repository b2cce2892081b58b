/*
 * Checks the way back from host to game: static entry points, callable from a foreign thread,
 * queue their work, and the next Director step runs the matching handler on the stepping thread.
 * The tests install handlers, call the entries, step once and look at what ran. Handlers are
 * shared by the whole process; HostFixture resets them and the Director around each test.
 */
#include "app/TeskData.h"
#include "app/TeskSDKManager.h"
#include "host/HostCallbacks.h"

#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using hosttest::HostFixture;
using hosttest::LogCapture;

struct VoidCallback {
    const char* name;
    void (*entry)();
    // A pointer to member picks the handler that belongs to the entry, so one test body serves
    // every row.
    std::function<void()> HostCallbackHandlers::*slot;
};

void PrintTo(const VoidCallback& c, std::ostream* os) { *os << c.name; }

class VoidCallbackTest : public HostFixture, public ::testing::WithParamInterface<VoidCallback> {};

TEST_P(VoidCallbackTest, FromAnotherThreadRunsOnlyInsideAFrameStep)
{
    const VoidCallback& c = GetParam();
    int runs = 0;
    std::thread::id ranOn;
    hostCallbackHandlers().*c.slot = [&] {
        ++runs;
        ranOn = std::this_thread::get_id();
    };

    std::thread host(c.entry);
    // Joining first makes the plain int safe to read here, and zero runs then means the entry only
    // queued its work.
    host.join();
    EXPECT_EQ(runs, 0) << c.name;

    engine::Director::get().step(1 / 60.f);
    EXPECT_EQ(runs, 1) << c.name;
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // A second step with nothing newly queued shows that the callback was taken off the queue when
    // it ran.
    engine::Director::get().step(1 / 60.f);
    EXPECT_EQ(runs, 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, VoidCallbackTest,
                         ::testing::Values(VoidCallback{"onBannerSuccess", ADBannerManager::onBannerSuccess,
                                                        &HostCallbackHandlers::onBannerSuccess},
                                           VoidCallback{"onBannerClose", ADBannerManager::onBannerClose,
                                                        &HostCallbackHandlers::onBannerClose},
                                           VoidCallback{"onInterstitialSuccess",
                                                        ADInterstialManager::onInterstitialSuccess,
                                                        &HostCallbackHandlers::onInterstitialSuccess},
                                           VoidCallback{"onInterstitialCloseComplete",
                                                        ADInterstialManager::onInterstitialCloseComplete,
                                                        &HostCallbackHandlers::onInterstitialCloseComplete}));

TEST_F(HostFixture, AppListFromTheHostLandsInTheDataStore)
{
    TeskData::destroyInstance();
    TeskSDKManager::installHostCallbacks();
    std::thread host([] { APPListManager::setAppList("com.a.b,,com.c,"); });
    host.join();
    EXPECT_TRUE(TeskData::getInstance()->getAppList().empty());

    engine::Director::get().step(1 / 60.f);
    // The empty piece between two commas is kept, while the trailing comma adds none: three
    // entries, not four.
    EXPECT_EQ(TeskData::getInstance()->getAppList(), (std::vector<std::string>{"com.a.b", "", "com.c"}));

    // Empty text must give an empty list, not a list holding one empty string.
    APPListManager::setAppList("");
    engine::Director::get().step(1 / 60.f);
    EXPECT_TRUE(TeskData::getInstance()->getAppList().empty()) << "a later list replaces the whole list";
    TeskData::destroyInstance();
}

TEST_F(HostFixture, CallbacksArriveInTheOrderTheHostSentThem)
{
    std::vector<std::string> seen;
    hostCallbackHandlers().onBannerSuccess = [&] { seen.push_back("success"); };
    hostCallbackHandlers().onBannerClose = [&] { seen.push_back("close"); };
    hostCallbackHandlers().setAppList = [&](const std::string& text) { seen.push_back("list " + text); };

    std::thread host([] {
        ADBannerManager::onBannerSuccess();
        // The call that carries text sits between two that carry none, so separate queues for the
        // two kinds would show up as a wrong order.
        APPListManager::setAppList("com.a");
        ADBannerManager::onBannerClose();
    });
    host.join();
    engine::Director::get().step(1 / 60.f);
    EXPECT_EQ(seen, (std::vector<std::string>{"success", "list com.a", "close"}));
}

TEST_F(HostFixture, CallbackWithoutAHandlerIsDroppedWithALogLine)
{
    LogCapture log;
    ADInterstialManager::onInterstitialSuccess();
    engine::Director::get().step(1 / 60.f);
    EXPECT_EQ(log.count("Host", "onInterstitialSuccess"), 1u);
}

TEST_F(HostFixture, HandlerMayReplaceItselfWhileRunning)
{
    int first = 0, second = 0;
    hostCallbackHandlers().onBannerClose = [&] {
        ++first;
        // Assigning to the slot destroys the function stored there, which is the one now running
        // unless the caller works on a copy. The counter is raised before that.
        hostCallbackHandlers().onBannerClose = [&] { ++second; };
    };
    // Both calls are queued before the step. The second must reach the new handler, so the slot is
    // read when the callback runs, not when it is queued.
    ADBannerManager::onBannerClose();
    ADBannerManager::onBannerClose();
    engine::Director::get().step(1 / 60.f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

} // namespace
