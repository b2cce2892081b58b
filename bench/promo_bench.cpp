// The promotions: the catalogue client's work on one list body of N games (parse, drop the
// installed games, drop repeated links), and the app wall's frame with 40 icons at 1080 x 1920,
// headless with the built assets (one frame step and the drawing, one pixel read back).
#include "BenchShell.h"

#include "app/ShellPlugins.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "promo/AppManager.h"
#include "promo/AppView.h"
#include "promo/CatalogueBody.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A body shaped like the server's, with one game in ten repeated and one in twenty installed.
std::string catalogueBody(int n)
{
    std::string body = R"({"code":200,"data":{"apps":[)";
    for (int i = 0; i < n; ++i) {
        int id = i % 10 == 9 ? i - 1 : i;
        std::string slug = "game" + std::to_string(id);
        body += (i ? "," : "");
        body += R"({"app_id":)" + std::to_string(id) + R"(,"app_name":"游戏 Game )" + std::to_string(id) +
                R"(","app_link":"https://store.example/apps/details?id=com.oxbirch.)" + slug +
                R"(","app_image":"http://127.0.0.1:8765/icons/)" + slug +
                R"(.png","ac_image1":"http://127.0.0.1:8765/icons/)" + slug +
                R"(.png","ac_image2":"","is_recommend":)" + std::to_string(i % 7 == 0) + "}";
    }
    return body + "]}}";
}

// Arg 1 is 1 for the client as it runs (the first 1,000 entries are read), 0 for every entry read,
// which shows how the work grows with N past the cap.
void BM_Catalogue(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    size_t cap = state.range(1) ? promo::kMaxEntries : SIZE_MAX;
    std::string body = catalogueBody(n);
    std::vector<std::string> installed;
    for (int i = 0; i < n; i += 20)
        installed.push_back("com.oxbirch.game" + std::to_string(i));
    size_t kept = 0;
    for (auto _ : state) {
        promo::CatalogueBody parsed = promo::parseCatalogueBody(body, cap);
        promo::TakenIn taken = promo::takeInCatalogue(parsed.apps, installed, {}, AppManager::kSelfPackage);
        kept = taken.added.size();
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_Catalogue)
    ->Name("promo/catalogue")
    ->ArgNames({"n", "capped"})
    ->ArgsProduct({{100, 1000, 10000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

Ref<Image> iconPicture(int i)
{
    Ref<Image> image = Image::create(128, 128);
    uint8_t* p = image->data();
    for (size_t k = 0; k < image->byteLength(); k += 4) {
        p[k] = static_cast<uint8_t>(i * 37), p[k + 1] = static_cast<uint8_t>(k / 512), p[k + 2] = 200,
        p[k + 3] = 255;
    }
    return image;
}

void openWallWithFortyIcons()
{
    bench::startHeadless("gp_promo_bench");
    bench::assembleShell();
    ShellPlugins::get().startCatalogueRequests = nullptr; // the lists are filled in below
    ShellPlugins::get().requestPolicy = nullptr;          // and no server is asked for the policy
    bench::launchShell();
    Director::get().advance(120);

    AppManager* apps = AppManager::getInstance();
    for (int i = 0; i < 40; ++i) {
        APP_TYPE a;
        a.app_name = "游戏 " + std::to_string(i);
        a.app_link = "https://store.example/apps/details?id=com.oxbirch.game" + std::to_string(i);
        a.icon = iconPicture(i);
        (i < 16 ? apps->xinList : apps->huoBaoList).push_back(a);
    }
    apps->isXin = apps->isHuoBao = apps->isTuiChu = true;
    Director::get().runningScene()->addChild(AppView::create());
    Director::get().advance(600); // slid in and filled, icon by icon
}

void BM_WallFrame(benchmark::State& state)
{
    openWallWithFortyIcons();
    bench::timeFrames(state);
}
BENCHMARK(BM_WallFrame)->Name("promo/wall_frame_40_icons")->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
