// What the full road plays, station by station, read from the real program's debug log: every
// effect and music call of the audio service is logged there ("D/Audio: ..."), and the road's
// screenshots mark where each station ends.
#include "GameRun.h"

#include <regex>

using namespace e2e;

namespace {

struct Call {
    std::string what; // "playEffect tumo.mp3", "playEffect pentou.mp3 loop", "stopEffect pentou.mp3"
    int id = 0;
};

// The same call, min to max times in a row.
struct Run {
    std::string what;
    int min, max;
};

struct Station {
    std::string name;
    std::string endsAt; // the screenshot taken when the station is done
    std::vector<Run> plays;
};

const Run once(const std::string& what) { return {what, 1, 1}; }

// From the Parts of each station; the client's spoken reactions (one of four, about one drag end in
// three) are checked apart.
const std::vector<Station> kRoad = {
    {"consent, home, comic",
     "01-map.png",
     {once("playEffect yinsizhengce_res/tanchukuang.mp3"),
      once("playEffect yinsizhengce_res/tanjinkuang.mp3"), once("playMusic sound/bg.mp3 loop"),
      once("playEffect click_btn.mp3")}},
    {"hand care",
     "05-hand-care-done.png",
     {
         once("playEffect click_btn.mp3"),   // the map's entry
         {"playEffect tumo.mp3", 1, 60},     // soap: a bubble at most every 0.5 s
         once("playEffect pentou.mp3 loop"), // shower, for as long as it is held
         once("stopEffect pentou.mp3"),      // and stopped at its release
         {"playEffect tumo.mp3", 1, 60},     // towel over the hand
         {"playEffect lingling.mp3", 1, 5},  // needle: a sparkle for each of the five nails' dirt
         {"playEffect jiandao.mp3", 2, 10},  // scissors and clipper: one snip per cut, not per move
         {"playEffect lingling.mp3", 2, 10}, // file and oil: a sparkle for each crack and nail
         once("playEffect hecai.mp3"),       // the cheer of the step-end view
     }},
    {"polish", "11-polish.png", {{"playEffect click_btn.mp3", 2, 2}}}, // the bar's map button, the entry
    {"dressing", "20-dress.png", {{"playEffect click_btn.mp3", 2, 2}}},
    {"show", "31-show-2.png", {{"playEffect click_btn.mp3", 2, 2}}},
    {"photo", "32-photo.png", {once("playEffect click_btn.mp3"), once("playEffect xiangji.mp3")}},
    {"after the photo", "", {}},
};

// The sound call a debug log line reports, if it is one.
bool parseCall(const std::string& line, Call& out)
{
    static const std::regex call(R"(D/Audio: ((?:play|pause|resume|stop)\w*)(.*?)(?: id=(\d+))?)");
    static const std::regex stop(R"(D/Audio: stopEffect (\d+)(.*))");
    std::smatch m;
    if (std::regex_match(line, m, stop))
        out = {"stopEffect" + m[2].str(), std::stoi(m[1].str())};
    else if (std::regex_match(line, m, call))
        out = {m[1].str() + m[2].str(), m[3].matched ? std::stoi(m[3].str()) : 0};
    else
        return false;
    return true;
}

// The debug log's sound calls, cut at the stations' screenshots.
std::vector<std::vector<Call>> callsByStation(const std::string& log)
{
    std::vector<std::vector<Call>> out(1);
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string& endsAt = kRoad[out.size() - 1].endsAt;
        if (!endsAt.empty() && line.rfind("I/Script: screenshot ", 0) == 0 &&
            line.ends_with("/fullroad/" + endsAt)) {
            if (out.size() < kRoad.size()) out.emplace_back();
            continue;
        }
        Call c;
        if (parseCall(line, c)) out.back().push_back(c);
    }
    return out;
}

std::string shown(const std::vector<Call>& calls)
{
    std::string s;
    for (const Call& c : calls)
        s += "\n    " + c.what + (c.id ? " (id " + std::to_string(c.id) + ")" : "");
    return s.empty() ? " nothing" : s;
}

// Whether the calls are these runs, in order, and nothing more.
bool matches(const std::vector<Call>& calls, const std::vector<Run>& runs)
{
    size_t at = 0;
    for (const Run& r : runs) {
        int n = 0;
        while (at < calls.size() && calls[at].what == r.what && n < r.max)
            ++at, ++n;
        if (n < r.min) return false;
    }
    return at == calls.size();
}

bool isReaction(const Call& c)
{
    static const std::regex reaction(R"(playEffect dialog[1-4]\.mp3)");
    return std::regex_match(c.what, reaction);
}

class SoundSequence : public GameRunTest {};

TEST_F(SoundSequence, TheFullRoadPlaysWhatEachStationAsksForAndNothingElse)
{
    std::string script = readText(fs::path(GP_SOURCE_DIR) / "tools/scripts/fullroad.txt");
    ASSERT_FALSE(script.empty());
    fs::create_directories(dir / "fullroad");
    for (size_t at = 0; (at = script.find(" fullroad/", at)) != std::string::npos;)
        script.replace(at + 1, 9, (dir / "fullroad").string() + "/"), at += 1;
    Outcome o = runScript(script, {"--log-level", "debug"});
    ASSERT_EQ(o.status, 0) << o.output;

    std::vector<std::vector<Call>> heard = callsByStation(o.output);
    ASSERT_EQ(heard.size(), kRoad.size()) << "the road's screenshots were not all taken:\n" << o.output;
    for (size_t i = 0; i < kRoad.size(); ++i) {
        std::vector<Call> calls, reactions;
        for (const Call& c : heard[i])
            (isReaction(c) ? reactions : calls).push_back(c);
        EXPECT_TRUE(matches(calls, kRoad[i].plays)) << kRoad[i].name << " played:" << shown(calls);
        if (kRoad[i].name == "hand care") {
            // One drag end in three on average, of eleven drags at least.
            EXPECT_GE(reactions.size(), 1u) << shown(reactions);
            EXPECT_LE(reactions.size(), 11u) << shown(reactions);
        } else {
            EXPECT_TRUE(reactions.empty()) << kRoad[i].name << " played reactions:" << shown(reactions);
        }
        // A loop is stopped by the id it was started with, in the station that started it.
        for (const Call& c : calls) {
            if (!c.what.ends_with(" loop") || c.what.rfind("playEffect ", 0) != 0) continue;
            std::string stop = "stopEffect " + c.what.substr(11, c.what.size() - 11 - 5);
            bool stopped = std::any_of(calls.begin(), calls.end(),
                                       [&](const Call& s) { return s.what == stop && s.id == c.id; });
            EXPECT_TRUE(stopped) << kRoad[i].name << ": " << c.what << " (id " << c.id
                                 << ") is never stopped";
        }
    }
}

// The music switch, used on the map, then home entered with the music off, then switched on again
// on the map.
TEST_F(SoundSequence, TheMusicSwitchLetsItsClickFinishAndBringsBackTheTrackAskedForWhileOff)
{
    const std::string home = "tapnode start\nwait 5.3\n"; // home's start, then the comic
    const std::string map = "tap 270 480\nwait 1.5\n";    // past the comic
    const std::string unfold = "tapnode main_menu/set_on\nwait 0.6\n";
    Outcome o = runScript("wait 0.7\ntapnode di/agree\nwait 2.3\n" + home + map + unfold +
                              "tapnode main_menu/music_on\nwait 0.6\n" + // the button shown while on
                              "tapnode main_menu/home\nwait 2\n" + home + map + unfold +
                              "tapnode main_menu/music_off\nwait 0.6\n",
                          {"--log-level", "debug"});
    ASSERT_EQ(o.status, 0) << o.output;
    std::vector<Call> calls;
    std::istringstream lines(o.output);
    for (std::string line; std::getline(lines, line);) {
        Call c;
        if (parseCall(line, c)) calls.push_back(c);
    }
    std::vector<std::string> heard;
    for (const Call& c : calls)
        heard.push_back(c.what);
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "playEffect yinsizhengce_res/tanchukuang.mp3",
                         "playEffect yinsizhengce_res/tanjinkuang.mp3",
                         "playMusic sound/bg.mp3 loop",
                         "playEffect click_btn.mp3", // home's start
                         // Switched off: the switch's own click plays out (nothing stops it), the
                         // music is held.
                         "playEffect click_btn.mp3",
                         "pauseMusic sound/bg.mp3",
                         // Home with the music off: its track is started and stopped at once; home's
                         // button and start play no click.
                         "playMusic sound/bg.mp3 loop",
                         "stopMusic sound/bg.mp3",
                         // Switched on (no click): the track asked for while off plays.
                         "playMusic sound/bg.mp3 loop",
                     }))
        << shown(calls);
}

} // namespace
