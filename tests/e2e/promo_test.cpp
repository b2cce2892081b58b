// The promotions played by the real program against the sample promotion server: home, the
// more-games button, the app wall filling up, a tap that hands its store link to the host; then
// the back key, the exit dialog and quit.
#include "GameRun.h"

#include "PromoServer.h"
#include "engine/render/Image.h"

#include <cstdio>
#include <cstdlib>

using namespace e2e;

namespace {

class PromoRun : public GameRunTest {
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        PromoServerOptions o;
        o.dataDir = GP_PROMO_DATA_DIR;
        server = std::make_unique<PromoServer>(o);
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
        // The desktop host opens store links with xdg-open: a stand-in records them instead.
        fs::create_directories(dir / "bin");
        writeText(dir / "bin" / "xdg-open", "#!/bin/sh\necho \"$1\" >> '" + path("opened.txt") + "'\n");
        fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
        const char* old = std::getenv("PATH");
        oldPath = old ? old : "";
        setenv("PATH", (path("bin") + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", oldPath.c_str(), 1);
        server.reset();
        GameRunTest::TearDown();
    }

    std::unique_ptr<PromoServer> server;
    std::string oldPath;
};

int visibleSlots(const rapidjson::Value& holder)
{
    int n = 0;
    for (const auto& slot : holder["children"].GetArray())
        n += slot["visible"].GetBool();
    return n;
}

TEST_F(PromoRun, HomeMoreGamesWallTapThenBackExitDialogAndQuit)
{
    Outcome o = runScript(
        "wait 0.7\n"
        "tapnode di/agree\n"
        "wait 3\n"
        "tapnode moregames\n"
        "wait 60\n" // headless time runs far ahead of the network: ample game time
        "dump " +
            path("wall.json") +
            "\n"
            "tapnode xin/独角兽宝宝\n"
            "wait 0.2\n"
            "tapnode app_view/*/close\n"
            "wait 1.5\n"
            "back\n"
            "wait 2\n"
            "dump " +
            path("exit.json") +
            "\n"
            "tapnode tuichu_view/*/tuichu\n"
            "wait 1\n",
        {"--promo-url", server->baseUrl(), "--installed", "com.oxbirch.cupcake,com.oxbirch.petspa"});
    EXPECT_EQ(o.status, 0) << o.output;

    rapidjson::Document wall = readDump("wall.json");
    const rapidjson::Value* view = byName(rootOf(wall), "app_view");
    ASSERT_TRUE(view) << "the wall is open";
    const rapidjson::Value* xin = byName(*view, "xin");
    ASSERT_TRUE(xin);
    EXPECT_EQ(visibleSlots(*xin), 16) << "the new block filled icon by icon";
    EXPECT_TRUE(byName(*view, "独角兽宝宝"));
    EXPECT_FALSE(byName(*view, "闪闪美甲屋")) << "the game itself is installed: it is running";

    EXPECT_EQ(readText(dir / "opened.txt"), "https://store.example/apps/details?id=com.oxbirch.unicorn\n")
        << o.output;

    rapidjson::Document exit = readDump("exit.json");
    const rapidjson::Value* dialog = byName(rootOf(exit), "tuichu_view");
    ASSERT_TRUE(dialog) << "the back key opened the exit dialog";
    const rapidjson::Value* slots = byName(*dialog, "gengduo");
    ASSERT_TRUE(slots);
    EXPECT_EQ(visibleSlots(*slots), 3);
    // The installed games are not offered.
    EXPECT_FALSE(byName(*dialog, "纸杯蛋糕屋"));
    EXPECT_FALSE(byName(*dialog, "萌宠美容院 Pet Spa"));
    EXPECT_NE(o.output.find("installed packages: com.oxbirch.glimmerparlour.tavrin,com.oxbirch.cupcake,"
                            "com.oxbirch.petspa"),
              std::string::npos);
    EXPECT_GE(server->requests("icons"), 16);
}

} // namespace

namespace {

// A data folder like the sample's whose every icon is one full-resolution picture: 4096 x 4096
// pixels of flat colour and a band, a small file of 64 MB of pixels.
std::string dataWithFullSizeIcons(const fs::path& dir)
{
    fs::create_directories(dir / "icons");
    for (const char* f : {"applist_1.json", "applist_2.json", "applist_5.json", "protocal_1.json"})
        fs::copy_file(fs::path(GP_PROMO_DATA_DIR) / f, dir / f);
    engine::Ref<engine::Image> big = engine::Image::create(4096, 4096);
    for (size_t i = 0; i < big->byteLength(); i += 4) {
        bool band = (i / 4 / 4096) % 4096 < 1024;
        big->data()[i] = band ? 250 : 90, big->data()[i + 1] = 160, big->data()[i + 2] = 210,
        big->data()[i + 3] = 255;
    }
    fs::path first;
    for (const auto& e : fs::directory_iterator(fs::path(GP_PROMO_DATA_DIR) / "icons")) {
        fs::path to = dir / "icons" / e.path().filename();
        if (first.empty()) {
            EXPECT_TRUE(big->save(to.string()));
            first = to;
        } else {
            fs::create_symlink(first, to);
        }
    }
    return dir.string();
}

TEST_F(PromoRun, FullSizeIconsCostTheWallLittleMoreMemoryThanTheSampleOnes)
{
    const std::string script = "wait 0.7\ntapnode di/agree\nwait 3\ntapnode moregames\nwait 30\nscreenshot " +
                               path("wall.png") + "\ndump " + path("wall.json") + "\nquit\n";
    Outcome normal = runScript(script, {"--promo-url", server->baseUrl()});
    ASSERT_EQ(normal.status, 0) << normal.output.substr(0, 4000);

    PromoServerOptions o;
    o.dataDir = dataWithFullSizeIcons(dir / "full-size");
    PromoServer fullSize(o);
    std::string error;
    ASSERT_TRUE(fullSize.start(error)) << error;
    fs::remove_all(dir / "data"); // consent again, as on a first launch
    Outcome large = runScript(script, {"--promo-url", fullSize.baseUrl()});
    ASSERT_EQ(large.status, 0) << large.output.substr(0, 4000);
    EXPECT_EQ(fullSize.requests("icons"), 40) << "one download for each picture";
    rapidjson::Document wall = readDump("wall.json");
    const rapidjson::Value* view = byName(rootOf(wall), "app_view");
    ASSERT_TRUE(view);
    const rapidjson::Value* xin = byName(*view, "xin");
    ASSERT_TRUE(xin);
    EXPECT_EQ(visibleSlots(*xin), 16) << "every full-size icon is shown";
    // 49 records of 64 MB of pixels each, drawn as well: within 40 MB of the sample's run.
    EXPECT_LE(large.peakKiB, normal.peakKiB + 40 * 1024)
        << "the sample's run peaks at " << normal.peakKiB << " KiB";
    std::printf("peak memory: %ld KiB with the sample icons, %ld KiB with 4096 x 4096 ones\n", normal.peakKiB,
                large.peakKiB);
}

} // namespace
