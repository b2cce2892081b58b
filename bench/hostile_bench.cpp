// How long each reader of outside files takes to refuse (or tame) a hostile input: nesting far
// past any stack, numbers far past any sense, pictures that claim gigabytes, and files that are
// simply huge. Every case should take well under 100 ms; the unit tests check the outcomes.
#include "ScratchFolder.h"
#include "desktop/ScriptParser.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/Files.h"
#include "engine/services/Settings.h"
#include "privacy/PolicyBody.h"
#include "promo/CatalogueBody.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace engine;

namespace {

namespace fs = std::filesystem;

using Bytes = std::string;

// A private folder for the files the settings and particle cases read.
const fs::path& scratch()
{
    // The process id in the name keeps two runs at the same time out of each other's files. The
    // static makes every later call return the same folder.
    static const fs::path dir = [] {
        return bench::scratchFolder("gp-hostile-bench-" + std::to_string(::getpid()));
    }();
    return dir;
}

void quiet()
{
    // Messages about refused input are dropped, so the timings hold the reader's work and not the
    // writing of log lines.
    log::setSink([](log::Level, const std::string&, const std::string&) {});
}

// Both ends grow together, so the text stays well-formed and only its depth is extreme. Each level
// adds one object and one array: 50000 levels nest 100000 containers inside the root's own.
std::string nestedChildren(int levels)
{
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"children": [)";
        close += "]}";
    }
    return R"({"root": {"children": [)" + open + close + "]}}";
}

// Most significant byte first, as PNG stores its numbers: 15u << 20 is 0x00F00000 and gives 00 F0
// 00 00.
Bytes be32(uint32_t v) { return Bytes{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
const Bytes kPngSignature("\x89PNG\r\n\x1a\n", 8);
// The length 13 is the two four-byte sizes plus five more bytes. Those five need their count
// spelled out, because a string made from the bare literal would end at the first zero.
Bytes ihdr(uint32_t w, uint32_t h)
{
    // The checksums are not checked before the refusal, so zeros do.
    return be32(13) + "IHDR" + be32(w) + be32(h) + Bytes("\x08\x06\x00\x00\x00", 5) + be32(0);
}
const char kGifBombBytes[] =
    "GIF89a\xff\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\xff\xff\xff\xff\x00\x02\x02L\x01\x00;";

void Layout(benchmark::State& state, const std::string& json)
{
    quiet();
    for (auto _ : state) {
        LayoutReader::Layout layout = LayoutReader::parse(json, "hostile.csb");
        benchmark::DoNotOptimize(layout.ok);
    }
}

// Reading the file and three frames of the system it makes.
void Particles(benchmark::State& state, const std::string& members)
{
    quiet();
    Files::get().setAssetRoot(scratch().string());
    Image::create(2, 2)->save((scratch() / "dot.png").string());
    std::string json = R"({"texture": "dot.png", "duration": -1, )" + members + "}";
    for (auto _ : state) {
        ParticleConfig config;
        if (parseParticleConfig(json, "hostile.plist", config)) {
            // A refused config skips the frames, and a null system ends the loop before its first
            // update.
            Ref<ParticleSystem> system = ParticleSystem::create(config);
            for (int i = 0; system && i < 3; ++i)
                system->update(1.0f / 60);
        }
    }
}

// The first read of a settings file (set aside when bad), and a value read from it.
void SettingsFile(benchmark::State& state, const std::string& content)
{
    quiet();
    fs::path dir = scratch() / "settings";
    for (auto _ : state) {
        state.PauseTiming();
        // The folder is rebuilt off the clock, so each iteration meets the file for the first
        // time, even if the last one moved it. The temporary stream closes at the end of its
        // statement, so the content is written out before timing resumes.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "settings.json", std::ios::binary) << content;
        state.ResumeTiming();
        Settings settings(dir.string());
        benchmark::DoNotOptimize(settings.getBool("yinsi_agree"));
    }
}

void Picture(benchmark::State& state, const Bytes& bytes)
{
    quiet();
    for (auto _ : state) {
        Ref<Image> image = Image::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        benchmark::DoNotOptimize(image.get());
    }
}

void Catalogue(benchmark::State& state, const std::string& body)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(promo::parseCatalogueBody(body).valid);
}

void Policy(benchmark::State& state, const std::string& body)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(parsePolicyBody(body).has_value());
}

void Script(benchmark::State& state, const std::string& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptParser::parse(text).ok());
}

const std::string kBrackets(200000, '[');
const std::string kMillionBrackets(1000000, '[');

// ms: the figure to read against the 100 ms bound.
#define HOSTILE(fn, name, ...)                                                                               \
    BENCHMARK_CAPTURE(fn, name, __VA_ARGS__)->Unit(benchmark::kMillisecond)->MinTime(0.05)

// The capture macro evaluates its arguments when the case runs, not when it is registered. Each
// input is therefore built before the timed loop and freed after it, and the large ones are not
// all held at once.
HOSTILE(Layout, children_50000_deep, nestedChildren(50000));
HOSTILE(Layout, brackets_200000, R"({"root": {"notes": )" + kBrackets + std::string(200000, ']') + "}}");
HOSTILE(Layout, brackets_16MB_unclosed, std::string(16u << 20, '['));
HOSTILE(Layout, key_frame_2pow31,
        std::string(R"({"root": {"children": [{"name": "a"}]}, "timeline": {"tracks": [{"target": "a",)") +
            R"( "keys": [{"frame": 0}, {"frame": 2147483648}]}]}})");
// 1e30 still fits a float but no 64-bit integer; the 1e300 of the next case fits only a double.
HOSTILE(Particles, rate_1e30, R"("emissionRate": 1e30, "maxParticles": 1e30, "life": 1e30)");
HOSTILE(Particles, sizes_and_speeds_1e300,
        R"("emissionRate": 100, "maxParticles": 100, "life": 1, "speed": 1e300, "startSize": 1e300,)"
        R"( "endSize": -1e300, "gravity": [1e300, -1e300])");
HOSTILE(Particles, brackets_200000, R"("notes": )" + kBrackets);
HOSTILE(SettingsFile, brackets_200000, kBrackets);
// The spaces alone fill the size limit and the JSON around them adds 21 bytes. The text is valid,
// so size is the only ground for refusing it.
HOSTILE(SettingsFile, over_1MB, R"({"yinsi_agree": true)" + std::string(Settings::kMaxFileSize, ' ') + "}");
HOSTILE(Picture, png_chunk_claims_15MB, kPngSignature + ihdr(16, 16) + be32(15u << 20) + "IDAT");
// At four bytes a pixel, 65535 x 65535 would need about 16 GiB, claimed by a file of a few dozen
// bytes.
HOSTILE(Picture, png_65535_square, kPngSignature + ihdr(65535, 65535) + be32(0) + "IEND" + be32(0));
HOSTILE(Picture, gif_65535_square, Bytes(kGifBombBytes, sizeof kGifBombBytes - 1));
HOSTILE(Picture, jpeg_65535_square,
        Bytes("\xFF\xD8\xFF\xC0\x00\x0B\x08\xFF\xFF\xFF\xFF\x01\x01\x11\x00\xFF\xD9", 17));
HOSTILE(Catalogue, brackets_1000000, R"({"data":{"apps":)" + kMillionBrackets);
HOSTILE(Catalogue, name_10MB, R"({"data":{"apps":[{"app_name":")" + std::string(10u << 20, 'n') + R"("}]}})");
HOSTILE(Policy, brackets_1000000, kMillionBrackets);
HOSTILE(Script, garbage_1MB, std::string(1u << 20, '\x01'));
HOSTILE(Script, lines_1MB, std::string(1u << 20, '\n'));

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // The error code form does not throw for a failed removal, so leftovers cannot change the exit
    // status.
    fs::remove_all(scratch(), ec);
    return 0;
}
