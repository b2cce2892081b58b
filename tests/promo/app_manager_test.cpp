#include "PromoFixture.h"

#include "app/TeskData.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/services/HttpClient.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

using namespace engine;

namespace {

// One catalogue entry as JSON. The slug ends both the package name in the link and the icon's file
// name, so different slugs give different games.
std::string game(const std::string& slug, const std::string& name, int recommend = 0)
{
    return R"({"app_id":1,"app_name":")" + name + R"(","app_link":"https://s/d?id=com.oxbirch.)" + slug +
           R"(","app_image":"{base}/icons/)" + slug + R"(.png","is_recommend":)" + std::to_string(recommend) +
           "}";
}

// A list body with n different games, or an empty "apps" array for 0. n must not exceed 16, the
// number of slugs.
std::string listOf(int n)
{
    const char* slugs[] = {"cupcake", "petspa", "icecream", "princess", "bakery", "hairsalon",
                           "garden",  "sushi",  "unicorn",  "pizza",    "ballet", "dentist",
                           "wedding", "farm",   "makeup",   "candy"};
    std::string body = R"({"data":{"apps":[)";
    for (int i = 0; i < n; ++i)
        body += (i ? "," : "") + game(slugs[i], "game" + std::to_string(i));
    return body + "]}}";
}

class AppManagerTest : public PromoFixture {};

TEST_F(AppManagerTest, TakesInTheThreeListsAndDownloadsEachIconOnceInPollerOrder)
{
    startServer();
    requestCatalogue();
    ASSERT_TRUE(stepUntil(allListsIn));
    EXPECT_EQ(apps()->tuiChuList.size(), 8u);
    EXPECT_EQ(apps()->xinList.size(), 16u);
    // 24 games, the game's own entry (not installed here, so listed) and one repeated link.
    ASSERT_EQ(apps()->huoBaoList.size(), 25u);
    std::set<std::string> links;
    for (const APP_TYPE& a : apps()->huoBaoList)
        EXPECT_TRUE(links.insert(a.app_link).second) << "repeated " << a.app_link;
    EXPECT_EQ(apps()->huoBaoList[0].app_link,
              "https://store.example/apps/details?id=" + std::string(AppManager::kSelfPackage));

    ASSERT_NE(find("http_request_node"), nullptr);
    ASSERT_TRUE(stepUntil(allIconsIn));
    // 49 records, 40 pictures: the 8 games of both the new and the hot list (and the game's own
    // entry, which has the picture of another) come once and are decoded once, for every record.
    EXPECT_EQ(server->requests("icons"), 40) << "a picture is never asked for twice";
    EXPECT_EQ(apps()->iconRequestsSent(), 40);
    std::map<std::string, const engine::Image*> pictureOf;
    for (auto* list : {&apps()->tuiChuList, &apps()->xinList, &apps()->huoBaoList})
        for (const APP_TYPE& a : *list) {
            auto [it, fresh] = pictureOf.emplace(a.app_image, a.icon.get());
            EXPECT_EQ(it->second, a.icon.get()) << a.app_image << " is decoded once";
        }
    EXPECT_EQ(pictureOf.size(), 40u);
    // The generated pictures are 128 pixels a side: shrunk only where the slots draw them smaller.
    const size_t side = static_cast<size_t>(std::min(128, AppManager::iconSide()));
    for (const APP_TYPE& a : apps()->xinList) {
        EXPECT_EQ(static_cast<size_t>(a.icon->width()), side);
        EXPECT_EQ(static_cast<size_t>(a.icon->height()), side);
    }
    EXPECT_EQ(apps()->iconBytes(), 40u * side * side * 4);

    // The poller walks the exit list, then the new list, then the hot list, each from its end,
    // passing over the records whose picture already came for another.
    std::vector<std::string> icons;
    for (const std::string& p : server->paths())
        if (p.rfind("/icons/", 0) == 0) icons.push_back(p);
    std::vector<std::string> expected;
    for (auto* list : {&apps()->tuiChuList, &apps()->xinList, &apps()->huoBaoList})
        for (size_t i = list->size(); i-- > 0;) {
            std::string path = (*list)[i].app_image.substr((*list)[i].app_image.find("/icons/"));
            if (std::find(expected.begin(), expected.end(), path) == expected.end()) expected.push_back(path);
        }
    EXPECT_EQ(icons, expected);
}

TEST_F(AppManagerTest, InstalledGamesAreDroppedButMarkTheirListAndSetSelfType)
{
    std::string exitList = R"({"data":{"apps":[)" + game("cupcake", "a") + "," + game("petspa", "b") + "]}}";
    // This slug completes the game's own package name, kSelfPackage. Its is_recommend of 0 is the
    // value self_type must take below.
    std::string hot =
        R"({"data":{"apps":[)" + game("glimmerparlour.tavrin", "self", 0) + "," + game("candy", "c") + "]}}";
    startServerWithData(dataWith({{"1", exitList}, {"5", hot}}));
    // Set before the requests go out, because the answers are filtered against the installed
    // packages.
    TeskData::getInstance()->setAppList(
        {"com.oxbirch.cupcake", "com.oxbirch.petspa", AppManager::kSelfPackage});
    requestCatalogue();
    ASSERT_TRUE(stepUntil(allListsIn));
    EXPECT_TRUE(apps()->tuiChuList.empty()) << "both exit games are installed";
    EXPECT_TRUE(apps()->isTuiChu);
    ASSERT_EQ(apps()->huoBaoList.size(), 1u);
    EXPECT_EQ(apps()->huoBaoList[0].app_name, "c");
    EXPECT_FALSE(apps()->self_type) << "taken from the installed own entry";
}

TEST_F(AppManagerTest, BadgeIndexesFollowTheHotListLength)
{
    for (int n : {15, 14, 0}) {
        SCOPED_TRACE(n);
        // The first pass tears down what the framework set up; the framework's final TearDown ends
        // the last pass.
        TearDown();
        SetUp();
        startServerWithData(dataWith({{"5", listOf(n)}}));
        requestCatalogue();

        // Waits for answers rather than for allListsIn, which would never hold for the empty hot
        // list.
        ASSERT_TRUE(stepUntil([] { return apps()->listAnswers() == 3; }));
        const int32_t* b = apps()->Bottom_New;
        EXPECT_GE(b[0], 0);
        // With 15 games the six indexes rise in steps of at least 2 and stay within 0 to 14. With
        // 14 only the ranges are checked: the first below 6, the others below 14, in no required
        // order.
        if (n == 15) {
            EXPECT_TRUE(std::is_sorted(b, b + 6));
            for (int i = 0; i < 5; ++i)
                EXPECT_GE(b[i + 1] - b[i], 2);
            EXPECT_LT(b[5], 15);
        } else if (n == 14) {
            EXPECT_LT(b[0], 6);
            for (int i = 1; i < 6; ++i)
                EXPECT_TRUE(b[i] >= 0 && b[i] < 14) << b[i];
        } else {
            EXPECT_FALSE(apps()->isHuoBao) << "an empty list is not in";
            EXPECT_TRUE(std::any_of(b + 1, b + 6, [](int32_t v) { return v >= 6; })) << "raw random numbers";
        }
    }
}

} // namespace

namespace {

TEST_F(AppManagerTest, AnEmptyExitListNeverStartsThePoller)
{
    startServerWithData(dataWith({{"1", R"({"data":{"apps":[]}})"}}));
    requestCatalogue();
    ASSERT_TRUE(stepUntil([] { return apps()->listAnswers() == 3; }));
    // Long enough for a retry to show itself: a first one would come after at most 1.25 s.
    stepGameTime(2);
    EXPECT_FALSE(apps()->isTuiChu);
    EXPECT_TRUE(apps()->isXin && apps()->isHuoBao);
    EXPECT_EQ(find("http_request_node"), nullptr);
    EXPECT_EQ(server->requests("icons"), 0);
    EXPECT_EQ(server->requests("lists"), 3) << "a list that came back empty is not asked for again";
}

TEST_F(AppManagerTest, ASecondResponseForAListAlreadyInChangesNothing)
{
    startServer();
    requestCatalogue();
    ASSERT_TRUE(stepUntil(allListsIn));
    std::vector<APP_TYPE> before = apps()->xinList;
    // Copied as well, since a hot list that was taken in again could draw new badge indexes.
    int32_t badges[6];
    std::copy(std::begin(apps()->Bottom_New), std::end(apps()->Bottom_New), badges);
    HttpResponse late;
    late.ok = true;
    late.status = 200;
    // A valid body with three games, so it would visibly change the lists if it were taken in. It
    // is handed straight to the callback, where the tag selects the list.
    std::string body = listOf(3);
    late.body.assign(body.begin(), body.end());
    for (const char* tag : {AppManager::kXinTag, AppManager::kHuoBaoTag}) {
        late.tag = tag;
        apps()->onResponseCallback(late);
    }
    ASSERT_EQ(apps()->xinList.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(apps()->xinList[i].app_link, before[i].app_link);
    EXPECT_TRUE(std::equal(badges, badges + 6, apps()->Bottom_New));
    late.tag = "some_other_tag";
    apps()->onResponseCallback(late); // ignored
    EXPECT_EQ(apps()->xinList.size(), before.size());
}

// Once every record has its picture (or the placeholder) the poller leaves the scene; while one
// icon is still failing it keeps going.
TEST_F(AppManagerTest, ThePollerStopsOnceEveryIconIsIn)
{
    for (const char* fault : {"", "error"}) {
        SCOPED_TRACE(fault);
        TearDown();
        SetUp();
        if (*fault)
            startFaultyServer(fault, "icons");
        else
            startServer();
        requestCatalogue();
        ASSERT_TRUE(stepUntil(allListsIn));
        // About 30 frames, too few for 49 icons to come in, so the poller must still be in the
        // scene.
        stepGameTime(0.5);
        ASSERT_FALSE(allIconsIn());
        EXPECT_NE(find("http_request_node"), nullptr) << "icons are still missing";
        ASSERT_TRUE(stepUntil(allIconsIn, 60));
        // A few more frames let the poller notice that nothing is left and remove itself.
        stepGameTime(0.1);
        EXPECT_EQ(find("http_request_node"), nullptr);
    }
}

TEST_F(AppManagerTest, IconRequestsOutsideTheListDoNothing)
{
    startServer();
    requestCatalogue();
    ASSERT_TRUE(stepUntil(allListsIn));
    HttpClient::get().cancelAll(); // the poller's first download
    // No frame is stepped after this, so the poller cannot raise the count and any change would
    // come from the calls below.
    int sent = apps()->iconRequestsSent();
    // 16, 8 and 25 are the lengths of the new, exit and hot lists, so each is the first index past
    // its end.
    for (int bad : {-1, 16, 1000})
        apps()->addPngHttp(bad);
    apps()->addPngHttp2(8);
    apps()->addPngHttp3(25);
    EXPECT_EQ(apps()->iconRequestsSent(), sent);
}

} // namespace

namespace {

// Full-resolution icons, as someone might upload them: every game's picture is a 1024 x 1024 PNG
// (flat colour with a stripe, so it is small as a file and huge as pixels).
class LargeIconTest : public PromoFixture {
protected:
    std::string dataWithLargeIcons()
    {
        namespace fs = std::filesystem;
        std::string dir = dataWith({});
        fs::remove(fs::path(dir) / "icons");
        fs::create_directory(fs::path(dir) / "icons");
        Ref<Image> big = Image::create(1024, 1024);
        for (size_t i = 0; i < big->byteLength(); i += 4) {
            bool stripe = (i / 4) % 1024 < 256;
            big->data()[i] = stripe ? 255 : 40, big->data()[i + 1] = 120, big->data()[i + 2] = 200;
            big->data()[i + 3] = 255;
        }
        std::string first;
        for (const auto& e : fs::directory_iterator(fs::path(GP_PROMO_DATA_DIR) / "icons")) {
            fs::path to = fs::path(dir) / "icons" / e.path().filename();
            if (first.empty()) {
                EXPECT_TRUE(big->save(to.string()));
                first = to.string();
            } else {
                fs::create_symlink(first, to);
            }
        }
        return dir;
    }
};

TEST_F(LargeIconTest, EachIsShrunkToTheLargestSlotSharedByItsRecordsAndKeptWithinTheBudget)
{
    struct Case {
        const char* what;
        float width, height;
        size_t kept; // pictures within the budget; the others get the placeholder
    } cases[] = {
        {"a phone window", 540, 960, 40},
        {"a window far larger than any phone", 4000, 6000, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        setWindow(c.width, c.height);
        startServerWithData(dataWithLargeIcons());
        auto lines = std::make_shared<std::vector<std::string>>();
        engine::log::setSink([lines](engine::log::Level, const std::string&, const std::string& message) {
            lines->push_back(message);
        });
        requestCatalogue();
        ASSERT_TRUE(stepUntil(allListsIn));
        ASSERT_TRUE(stepUntil(allIconsIn));
        engine::log::resetSink();

        const int side = AppManager::iconSide();
        EXPECT_EQ(side, static_cast<int>(std::ceil(
                            std::max(130 * std::min(c.width / 680, c.height / 1024), 110 * c.width / 680))));
        std::set<const Image*> pictures;
        for (auto* list : {&apps()->tuiChuList, &apps()->xinList, &apps()->huoBaoList})
            for (const APP_TYPE& a : *list) {
                if (a.icon.get() == AppManager::placeholderIcon().get()) continue;
                EXPECT_EQ(a.icon->width(), side);
                EXPECT_EQ(a.icon->height(), side);
                pictures.insert(a.icon.get());
            }
        EXPECT_EQ(pictures.size(), c.kept);
        EXPECT_LE(apps()->iconBytes(), AppManager::kIconBudgetBytes);
        EXPECT_EQ(apps()->iconBytes(), c.kept * static_cast<size_t>(side) * side * 4);
        size_t refusals =
            static_cast<size_t>(std::count_if(lines->begin(), lines->end(), [](const std::string& l) {
                return l.find("it gets the placeholder") != std::string::npos;
            }));
        EXPECT_EQ(refusals, 40 - c.kept) << "one line for each picture refused";
        EXPECT_EQ(server->requests("icons"), 40);
    }
}

// A picture of 4096 x 4096 pixels takes a tenth of a second or more to decode, longer than a
// headless frame waits for an answer: it is decoded on the client's worker, inside the answer the
// frame waits for, so it still reaches the game in the frame after its body came however slow the
// machine, and as the small picture the slots draw.
TEST_F(LargeIconTest, AFullSizeIconReachesTheGameInTheFrameAfterItsRequestHoweverLongItsDecode)
{
    namespace fs = std::filesystem;
    std::string dir = dataWith({});
    fs::remove(fs::path(dir) / "icons");
    fs::create_directory(fs::path(dir) / "icons");
    Ref<Image> big = Image::create(4096, 4096);
    for (size_t i = 0; i < big->byteLength(); i += 4) {
        bool band = (i / 4 / 4096) < 1024;
        big->data()[i] = band ? 250 : 90, big->data()[i + 1] = 160, big->data()[i + 2] = 210;
        big->data()[i + 3] = 255;
    }
    ASSERT_TRUE(big->save((fs::path(dir) / "icons" / "unicorn.png").string()));
    big = nullptr;
    // One game in each list, all with the one picture: one download, one decode.
    auto one = [](const char* name) {
        return R"({"data":{"apps":[{"app_id":1,"app_name":")" + std::string(name) +
               R"(","app_link":"s?id=com.oxbirch.)" + name +
               R"(","app_image":"{base}/icons/unicorn.png"}]}})";
    };
    std::ofstream(fs::path(dir) / "applist_1.json", std::ios::trunc) << one("a");
    std::ofstream(fs::path(dir) / "applist_2.json", std::ios::trunc) << one("b");
    std::ofstream(fs::path(dir) / "applist_5.json", std::ios::trunc) << one("c");
    startServerWithData(dir);
    requestCatalogue();
    ASSERT_TRUE(stepUntil(allListsIn));

    // Frames as a headless run steps them: a bounded wait for answers on their way, then the step.
    int frame = 0, sentIn = -1;
    while (!allIconsIn() && frame < 600) {
        HttpClient::get().waitForAnswer(std::chrono::milliseconds(20));
        Director::get().step(1 / 60.f);
        ++frame;
        if (sentIn < 0 && apps()->iconRequestsSent() > 0) sentIn = frame;
    }
    ASSERT_TRUE(allIconsIn());
    EXPECT_EQ(apps()->iconRequestsSent(), 1);
    EXPECT_LE(frame - sentIn, 3) << "the icon came " << frame - sentIn << " frames after its request";
    const int side = AppManager::iconSide();
    for (auto* list : {&apps()->tuiChuList, &apps()->xinList, &apps()->huoBaoList}) {
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ(list->at(0).icon.get(), apps()->xinList[0].icon.get());
    }
    EXPECT_EQ(apps()->xinList[0].icon->width(), side);
    EXPECT_EQ(apps()->iconBytes(), static_cast<size_t>(side) * side * 4);
}

} // namespace
