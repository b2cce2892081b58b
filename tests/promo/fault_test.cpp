#include "PromoFixture.h"

#include "engine/scene/Scene.h"
#include "engine/services/HttpClient.h"

#include <chrono>

using namespace engine;
using namespace std::chrono_literals;

namespace {

class FaultTest : public PromoFixture {
protected:
    void SetUp() override
    {
        PromoFixture::SetUp();
        // A stalled body fails after this long (real time) instead of the default half minute.
        HttpClient::get().setTimeout(400ms);
    }
    void TearDown() override
    {
        HttpClient::get().setTimeout(HttpClient::kDefaultTimeout);
        PromoFixture::TearDown();
    }
};

// Every way a list request can fail: no list comes in, nothing crashes, and the client waits
// longer and longer between tries (1 + 2 + 4 s of waiting fit in 10 s; far fewer than a try per
// frame).
TEST_F(FaultTest, FailedListRequestsBackOff)
{
    for (const char* fault : {"error", "truncated", "stall", "refused"}) {
        SCOPED_TRACE(fault);
        TearDown();
        SetUp();
        if (std::string(fault) == "refused")
            pointAtRefusedPort();
        else
            startFaultyServer(fault, "lists");
        requestCatalogue();
        double start = Director::get().time();
        ASSERT_TRUE(stepUntil([] { return apps()->listRequestsSent() >= 6; }))
            << "failed lists are asked for again";
        EXPECT_GE(Director::get().time() - start, 0.75) << "not at once";
        stepGameTime(10);
        EXPECT_FALSE(apps()->isXin || apps()->isHuoBao || apps()->isTuiChu);
        int sent = apps()->listRequestsSent();
        EXPECT_LE(sent, 3 * 5);
        if (server) {
            EXPECT_LE(server->requests("lists"), sent);
        }
    }
}

TEST_F(FaultTest, BodiesThatAreNotCataloguesAreTakenOnceWithTheirDefaults)
{
    startFaultyServer("garbage", "lists");
    requestCatalogue();
    ASSERT_TRUE(stepUntil([] { return apps()->listAnswers() == 3; }));
    stepGameTime(5);
    EXPECT_EQ(server->requests("lists"), 3) << "a body that does not parse is not asked for again";
    EXPECT_FALSE(apps()->isXin || apps()->isHuoBao || apps()->isTuiChu);

    TearDown();
    SetUp();
    startFaultyServer("types", "lists");
    requestCatalogue();
    ASSERT_TRUE(stepUntil([] { return apps()->listAnswers() == 3; }));
    EXPECT_FALSE(apps()->isTuiChu) << "\"apps\" an object gives no entries";
    // The one object entry takes every default; the elements that are not objects are skipped.
    ASSERT_EQ(apps()->xinList.size(), 1u);
    const APP_TYPE& a = apps()->xinList[0];
    EXPECT_EQ(a.app_id, 0);
    EXPECT_EQ(a.app_name, "");
    EXPECT_EQ(a.app_link, "");
    EXPECT_FALSE(a.is_recommend);
}

// The server refuses every connection for a minute of game time: a handful of tries per list,
// not thousands.
TEST_F(FaultTest, AMinuteOfRefusedConnectionsCostsAFewRequests)
{
    pointAtRefusedPort();
    requestCatalogue();
    stepGameTime(60);
    // 1, 2, 4, 8, 16, 32 s (each +-25 %) between tries: at most 7 tries per list in a minute.
    EXPECT_LE(apps()->listRequestsSent(), 3 * 7);
    EXPECT_GE(apps()->listRequestsSent(), 3 * 3);
    EXPECT_NE(Director::get().runningScene()->actionByTag(1302), nullptr) << "the next try is still waiting";
}

TEST_F(FaultTest, TheListsArriveOnceTheServerComesUp)
{
    pointAtRefusedPort();
    requestCatalogue();
    stepGameTime(8); // tries at 0, ~1, ~3, ~7 s
    startServer();   // comes up on another port: point the next try there
    ASSERT_TRUE(stepUntil(allListsIn, 20));
    EXPECT_TRUE(apps()->isXin && apps()->isHuoBao && apps()->isTuiChu);
}

// Icons that fail or are no picture: five tries each, spread out, then the neutral placeholder.
TEST_F(FaultTest, BrokenIconsGetThePlaceholderAfterFiveTries)
{
    for (const char* fault : {"garbage", "error", "truncated", "types"}) {
        SCOPED_TRACE(fault);
        TearDown();
        SetUp();
        startFaultyServer(fault, "icons");
        requestCatalogue();
        ASSERT_TRUE(stepUntil(allListsIn));
        stepGameTime(3);
        EXPECT_LE(server->requests("icons"), 40 * 3) << "no picture is tried twice within a second";
        ASSERT_TRUE(stepUntil(allIconsIn, 60));
        // 40 pictures for 49 records: a game in two lists is one picture, tried as one.
        EXPECT_EQ(server->requests("icons"), 40 * AppManager::kMaxIconTries);
        for (const APP_TYPE& a : apps()->huoBaoList)
            EXPECT_EQ(a.icon.get(), AppManager::placeholderIcon().get());
        EXPECT_EQ(AppManager::placeholderIcon()->width(), 128);
    }
}

// Icons that stall half-way or whose server refuses connections, on a catalogue of one game per
// list: each icon is tried five times, the tries spread out over 1 + 2 + 4 + 8 s (less the
// jitter) of game time, then the placeholder.
TEST_F(FaultTest, StalledAndRefusedIconsAreTriedFiveTimesWithBackoff)
{
    for (std::string fault : {"stall", "refused"}) {
        SCOPED_TRACE(fault);
        TearDown();
        SetUp();
        HttpClient::get().setTimeout(200ms);
        std::string images = fault == "refused" ? refusedUrl() : "{base}";
        auto one = [&](const char* slug) {
            return R"({"data":{"apps":[{"app_id":1,"app_name":")" + std::string(slug) +
                   R"(","app_link":"s?id=com.oxbirch.)" + slug + R"(","app_image":")" + images + "/icons/" +
                   slug + R"(.png"}]}})";
        };
        PromoServerOptions o;
        o.dataDir = dataWith({{"1", one("unicorn")}, {"2", one("bakery")}, {"5", one("garden")}});
        if (fault == "stall") o.fault = "stall", o.faultOn = "icons";
        startServer(o);
        requestCatalogue();
        ASSERT_TRUE(stepUntil(allListsIn));
        double start = Director::get().time();
        ASSERT_TRUE(stepUntil(allIconsIn, 60));
        EXPECT_GE(Director::get().time() - start, 0.75 * (1 + 2 + 4 + 8)) << "the waits grow";
        EXPECT_EQ(apps()->iconRequestsSent(), 3 * AppManager::kMaxIconTries);
        if (fault == "stall") {
            EXPECT_EQ(server->requests("icons"), 3 * AppManager::kMaxIconTries);
        }
        for (auto* list : {&apps()->tuiChuList, &apps()->xinList, &apps()->huoBaoList})
            EXPECT_EQ(list->at(0).icon.get(), AppManager::placeholderIcon().get());
    }
}

} // namespace
