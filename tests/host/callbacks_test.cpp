/*
 * Follows callbacks from the host into the game. The static entry points may be called on another
 * thread, while the handlers run inside Director::step on the thread that steps. Most tests
 * therefore send from a helper thread, join it, and then step a frame to see what the handlers
 * received. Beyond delivery and order, they fix how repeated reports merge, how many callbacks may
 * wait, when drops are logged and what a director reset discards. Handlers and director are
 * process-wide, so HostFixture resets both around each test.
 */
#include "app/TeskData.h"
#include "app/TeskSDKManager.h"
#include "host/HostCallbackQueue.h"
#include "host/HostCallbacks.h"

#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using hosttest::HostFixture;
using hosttest::LogCapture;

// Pairs the function the host calls with the handler it must reach. `slot` is a pointer to member,
// so one test body can install its handler in whichever field the row names.
struct VoidCallback {
    const char* name;
    void (*entry)();
    std::function<void()> HostCallbackHandlers::*slot;
};

void PrintTo(const VoidCallback& c, std::ostream* os) { *os << c.name; }

class VoidCallbackTest : public HostFixture, public ::testing::WithParamInterface<VoidCallback> {};

TEST_P(VoidCallbackTest, FromAnotherThreadRunsOnlyInsideAFrameStep)
{
    const VoidCallback& c = GetParam();
    int runs = 0;
    std::thread::id ranOn;
    // Member access binds tighter than `.*`, so this reads c.slot first and then assigns to that
    // field of the handlers.
    hostCallbackHandlers().*c.slot = [&] {
        ++runs;
        ranOn = std::this_thread::get_id();
    };

    std::thread host(c.entry);
    // Once joined, the entry point has returned, so a count of 0 means it did not run the handler
    // itself. The join also makes it race-free to read `runs` here.
    host.join();
    EXPECT_EQ(runs, 0) << c.name;

    engine::Director::get().step(1 / 60.f);
    EXPECT_EQ(runs, 1) << c.name;
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // A second frame with nothing new sent shows that the callback was used up by the first.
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
    // The fixture has just put the default handlers back, so the game's own must be installed
    // before a list can reach TeskData.
    TeskSDKManager::installHostCallbacks();
    std::thread host([] { APPListManager::setAppList("com.a.b,,com.c,"); });
    host.join();
    EXPECT_TRUE(TeskData::getInstance()->getAppList().empty());

    engine::Director::get().step(1 / 60.f);
    // An empty name between two commas is kept, but the trailing comma adds none:
    // "com.a.b,,com.c," gives three entries, not four.
    EXPECT_EQ(TeskData::getInstance()->getAppList(), (std::vector<std::string>{"com.a.b", "", "com.c"}));

    // Empty text must give an empty list, not a list of one empty name.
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
        APPListManager::setAppList("com.a");
        ADBannerManager::onBannerClose();
    });
    host.join();
    engine::Director::get().step(1 / 60.f);
    // Order holds across different kinds of callback, not just within one. No kind is sent twice
    // here, so merging plays no part.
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
    hostCallbackHandlers().onInterstitialSuccess = [&] {
        ++first;
        // This assigns over the std::function the running handler came from. Calling the field in
        // place would destroy the closure in mid-call, so delivery has to run something that
        // survives the assignment.
        hostCallbackHandlers().onInterstitialSuccess = [&] { ++second; };
    };
    ADInterstialManager::onInterstitialSuccess();
    ADInterstialManager::onInterstitialSuccess();
    engine::Director::get().step(1 / 60.f);
    EXPECT_EQ(first, 1);
    // Both callbacks were sent before the step, yet the second reaches the new handler: the field
    // is read when a callback is delivered, not when it is sent.
    EXPECT_EQ(second, 1);
}

// What the game sees of a burst of callbacks sent between two frames.
class CallbackBurstTest : public HostFixture {
protected:
    void SetUp() override
    {
        // Must come first, since the base puts the default handlers back and would wipe out those
        // installed below.
        HostFixture::SetUp();
        hostCallbackHandlers().onBannerSuccess = [this] { seen.push_back("shown"); };
        hostCallbackHandlers().onBannerClose = [this] { seen.push_back("closed"); };
        hostCallbackHandlers().onInterstitialSuccess = [this] { seen.push_back("advert"); };
        hostCallbackHandlers().setAppList = [this](const std::string& text) {
            seen.push_back("list " + text);
        };
    }
    std::vector<std::string> seen;
};

TEST_F(CallbackBurstTest, RepeatedBannerReportsAndAppListsCountOnlyTheLatest)
{
    struct Row {
        const char* sent; // s shown, c closed, a advert, l list (numbered by its place in the burst)
        std::vector<std::string> seen;
    };
    // Shown, closed and list each keep only their latest report, at the place where that one was
    // sent; adverts are all kept. In "sacaaslc" the s at 0 and the c at 2 give way to those at 5
    // and 7, leaving the adverts from 1, 3 and 4, then shown, list 6 and closed.
    const Row rows[] = {
        {"cc", {"closed"}},
        {"ss", {"shown"}},
        {"scs", {"closed", "shown"}},
        {"csc", {"shown", "closed"}},
        {"lsl", {"shown", "list 2"}},
        {"aa", {"advert", "advert"}},
        {"sacaaslc", {"advert", "advert", "advert", "shown", "list 6", "closed"}},
    };
    for (const Row& r : rows) {
        // The rows share one fixture object, so the results of the row before must go.
        seen.clear();
        std::thread host([&] {
            for (int i = 0; r.sent[i]; ++i) {
                switch (r.sent[i]) {
                case 's':
                    ADBannerManager::onBannerSuccess();
                    break;
                case 'c':
                    ADBannerManager::onBannerClose();
                    break;
                case 'a':
                    ADInterstialManager::onInterstitialSuccess();
                    break;
                case 'l':
                    APPListManager::setAppList(std::to_string(i));
                    break;
                }
            }
        });
        host.join();
        engine::Director::get().step(1 / 60.f);
        EXPECT_EQ(seen, r.seen) << r.sent;
    }
}

TEST_F(CallbackBurstTest, AFloodWaitsInBoundedMemoryAndItsDropsAreLoggedOnce)
{
    LogCapture log;
    constexpr int kRounds = 100000;
    std::thread host([] {
        for (int i = 0; i < kRounds; ++i) {
            ADBannerManager::onBannerClose();
            ADInterstialManager::onInterstitialSuccess();
            APPListManager::setAppList("com.app" + std::to_string(i));
        }
    });
    // The whole flood is sent before the step, so nothing drains meanwhile and the totals below
    // are exact.
    host.join();
    engine::Director::get().step(1 / 60.f);
    // The 2 are the one banner report and the one app list left after merging; they fit on top of
    // a full load of adverts.
    ASSERT_EQ(seen.size(), HostCallbackQueue::kMaxWaiting + 2);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "advert"),
              static_cast<long>(HostCallbackQueue::kMaxWaiting));
    // The last round sent close, advert, list. With "closed" right before the list, the advert
    // between them is the one dropped: a full queue turns away new adverts and keeps the old.
    EXPECT_EQ(seen[seen.size() - 2], "closed");
    EXPECT_EQ(seen.back(), "list com.app" + std::to_string(kRounds - 1));
    EXPECT_EQ(log.count("Host", "dropped"), 1u);
    // Only adverts count as dropped; banner reports and lists replaced by later ones do not.
    EXPECT_EQ(log.count("Host", std::to_string(kRounds - HostCallbackQueue::kMaxWaiting) + " host callbacks"),
              1u);

    // A flood that goes on frame after frame is told once, until the game keeps up again.
    auto floodOneFrame = [] {
        // Twice what the queue holds, so every such frame drops callbacks.
        for (size_t i = 0; i < 2 * HostCallbackQueue::kMaxWaiting; ++i)
            ADInterstialManager::onInterstitialSuccess();
        engine::Director::get().step(1 / 60.f);
    };
    for (int frame = 0; frame < 3; ++frame)
        floodOneFrame();
    // Still the line from the first flood, as no frame without drops has come between.
    EXPECT_EQ(log.count("Host", "dropped"), 1u);
    seen.clear();
    // One callback fits easily, and this frame without drops is what lets the next flood be logged
    // again.
    ADInterstialManager::onInterstitialSuccess();
    engine::Director::get().step(1 / 60.f);
    EXPECT_EQ(seen, (std::vector<std::string>{"advert"})) << "a burst the queue holds arrives whole";
    floodOneFrame();
    EXPECT_EQ(log.count("Host", "dropped"), 2u) << "a new flood is told again";
}

TEST_F(CallbackBurstTest, CallbacksStillArriveAfterTheMainQueueWasCleared)
{
    ADBannerManager::onBannerClose();
    engine::Director::get().reset(); // a run ended with the callback still waiting
    engine::Director::get().step(1 / 60.f);
    EXPECT_TRUE(seen.empty()) << "it went with the run";
    // Delivery has to be arranged anew here: if the queue still relied on the work the reset threw
    // away, this callback would never arrive. The handlers themselves survive a director reset.
    ADBannerManager::onBannerSuccess();
    engine::Director::get().step(1 / 60.f);
    EXPECT_EQ(seen, (std::vector<std::string>{"shown"}));
}

} // namespace
