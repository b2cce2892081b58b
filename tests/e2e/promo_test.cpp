// The promotions played by the real program against the sample promotion server: home, the
// more-games button, the app wall filling up, a tap that hands its store link to the host; then
// the back key, the exit dialog and quit.
#include "GameRun.h"

#include "PromoServer.h"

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
