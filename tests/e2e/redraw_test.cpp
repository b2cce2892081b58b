// The game played headless with --check-redraw: every frame is drawn by redrawing only what
// changed into the kept frame, and the frames asked for are compared byte for byte with a full
// redraw of the same scene. The tour is compared at every frame; the whole road (each station)
// at a sample of its frames.
#include "GameRun.h"

#include <cstdio>
#include <ostream>

using namespace e2e;

namespace {

struct RedrawCase {
    const char* name;
    const char* script; // under tools/scripts
    const char* folder; // where the script writes its screenshots and dumps
    int every;          // compare every n-th frame
    long leastCompared; // the script is long enough for at least this many comparisons
};

void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.script << " every " << c.every << " frames"; }

class RedrawCheckRun : public GameRunTest, public ::testing::WithParamInterface<RedrawCase> {};

TEST_P(RedrawCheckRun, EveryComparedFrameEqualsAFullRedraw)
{
    const RedrawCase& c = GetParam();
    std::string script = readText(fs::path(GP_SOURCE_DIR) / "tools/scripts" / c.script);
    ASSERT_FALSE(script.empty());
    const std::string folder = std::string(" ") + c.folder + "/";
    fs::create_directories(dir / c.folder);
    for (size_t at = 0; (at = script.find(folder, at)) != std::string::npos; ++at)
        script.replace(at + 1, folder.size() - 1, (dir / c.folder).string() + "/");

    Outcome o = runScript(script, {"--check-redraw", std::to_string(c.every), "--log-level", "warn"});
    EXPECT_EQ(o.status, 0) << o.output;
    const size_t line = o.output.find("redraw check: ");
    ASSERT_NE(line, std::string::npos) << o.output;
    long differing = -1, compared = -1;
    ASSERT_EQ(std::sscanf(o.output.c_str() + line, "redraw check: %ld of %ld", &differing, &compared), 2)
        << o.output.substr(line, 200);
    EXPECT_EQ(differing, 0) << o.output.substr(line);
    EXPECT_GE(compared, c.leastCompared) << o.output.substr(line);
}

INSTANTIATE_TEST_SUITE_P(Scripts, RedrawCheckRun,
                         ::testing::Values(RedrawCase{"tour", "tour.txt", "tour", 1, 500},
                                           RedrawCase{"full_road", "fullroad.txt", "fullroad", 30, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
