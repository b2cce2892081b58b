// assetgen <asset root>: writes every picture, layout, particle file and sound of the game, then
// manifest.json. The output depends on nothing but this program, so two runs give the same bytes.
#include "Makers.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace assetgen;

namespace assetgen {
int contactSheet(int argc, char** argv);
int previewLayout(int argc, char** argv);
int cropZoom(int argc, char** argv);
int promoData(int argc, char** argv);
} // namespace assetgen

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "--sheet") return contactSheet(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "--preview") return previewLayout(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "--crop") return cropZoom(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "--promo-data") return promoData(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen <asset root>\n");
        return 2;
    }
    Pack pack(argv[1]);
    // Heaviest first so that the threads finish together.
    const std::vector<std::function<void(Pack&)>> makers = {
        makeNailSources, makeMakeup,    makeMaskScene, makeMap,   makeHome,    makeDress,     makeShow,
        makeComic,       makeMaskTools, makeCommon,    makePromo, makePrivacy, makeParticles, makeSounds,
    };
    std::atomic<size_t> next{0};
    unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next.fetch_add(1)) < makers.size();)
                makers[i](pack);
        });
    for (std::thread& t : pool)
        t.join();
    if (!pack.finish()) {
        std::fprintf(stderr, "assetgen: the pack is incomplete\n");
        return 1;
    }
    return 0;
}
