// The executable's own contract: options, exit statuses, script errors, captures.
#include "GameRun.h"

#include "engine/render/Image.h"

#include <cstdlib>
#include <optional>

using namespace e2e;

namespace {

class Program : public GameRunTest {};

TEST_F(Program, HelpPrintsUsageAndSucceeds)
{
    Outcome o = runProgram({"--help"});
    EXPECT_EQ(o.status, 0);
    // Each check compares with npos because find gives a position, and a match at the very start
    // of the output would be 0.
    EXPECT_NE(o.output.find("usage:"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("--script FILE"), std::string::npos);
}

TEST_F(Program, BadOptionsExitWithTwo)
{
    // Each list is one command line and starts with the option at fault, because args[0] is what
    // the message has to name. The cases are an unknown option, two values that do not parse, and
    // an option whose value is absent.
    for (std::vector<std::string> args : {std::vector<std::string>{"--frobnicate"},
                                          {"--size", "wide"},
                                          {"--log-level", "chatty"},
                                          {"--script"}}) {
        Outcome o = runProgram(args);
        EXPECT_EQ(o.status, 2) << args[0];
        EXPECT_NE(o.output.find(args[0]), std::string::npos) << o.output;
    }
}

TEST_F(Program, ScriptSyntaxErrorNamesTheLineAndRunsNothing)
{
    Outcome o = runScript("wait 0.1\n# fine\ntap 1 two\nscreenshot " + path("never.png") + "\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.output.find(":3: \"two\" is not a number"), std::string::npos) << o.output;
    EXPECT_FALSE(fs::exists(dir / "never.png"));
}

TEST_F(Program, MissingScriptFileExitsWithTwo)
{
    // Nothing writes absent.txt, so the failure comes from opening the script and not from its
    // contents.
    Outcome o = runProgram({"--headless", "--data-dir", path("data"), "--script", path("absent.txt")});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.output.find("cannot read the script"), std::string::npos) << o.output;
}

TEST_F(Program, UnmatchedNodeIsAScriptErrorWithItsLine)
{
    // Each line here is well formed, unlike the syntax error above; what fails is the search for
    // the node. The status is still 2 and the message still carries the line, here 2.
    Outcome o = runScript("wait 0.1\ntapnode no/such/node\nwait 1\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.output.find(":2: no node matches \"no/such/node\""), std::string::npos) << o.output;
}

TEST_F(Program, UnwritableCaptureIsAFailure)
{
    // The folder missing-dir is never created, so the dump has nowhere to go. The script itself is
    // sound, hence status 1 and not the 2 of a bad option or script.
    Outcome o = runScript("dump " + path("missing-dir/d.json") + "\n");
    EXPECT_EQ(o.status, 1) << o.output;
}

TEST_F(Program, ScreenshotIsTheWindowSizeAndDumpHasTheScene)
{
    Outcome o = runScript("wait 0.5\nscreenshot " + path("shot.png") + "\ndump " + path("d.json") +
                              "\nquit\nwait 99\n",
                          {"--size", "300x500"});
    // An assertion, because the files read below exist only if the run got through its script.
    ASSERT_EQ(o.status, 0) << o.output;
    engine::Ref<engine::Image> shot = engine::Image::load(path("shot.png"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 300);
    EXPECT_EQ(shot->height(), 500);

    rapidjson::Document d = readDump("d.json");
    EXPECT_NEAR(d["time"].GetDouble(), 0.5, 1e-3); // quit came before "wait 99"
    EXPECT_STREQ(rootOf(d)["type"].GetString(), "Scene");
}

TEST_F(Program, NothingToShowAndNoScriptEndsAtOnce)
{
    // Headless by request: a usage error.
    Outcome asked = runProgram({"--headless", "--data-dir", path("data")});
    EXPECT_EQ(asked.status, 2) << asked.output;
    EXPECT_NE(asked.output.find("--headless needs --script FILE"), std::string::npos) << asked.output;
    // No window to be had (the off-screen driver shows nothing): a status of its own for ./run.sh.
    Outcome unseen = runProgram({"--mute", "--data-dir", path("data")});
    // Status 3 keeps "no window here" apart from the 2 of a wrong command line, so a caller can
    // tell the two cases by status alone.
    EXPECT_EQ(unseen.status, 3) << unseen.output;
    EXPECT_NE(unseen.output.find("no window can be opened here"), std::string::npos) << unseen.output;
    // A monkey ends by itself, so it plays headless where no window opens.
    Outcome monkey = runProgram({"--mute", "--data-dir", path("data"), "--pictures-dir", path("pictures"),
                                 "--promo-url", "http://127.0.0.1:9", "--monkey", "200"});
    EXPECT_EQ(monkey.status, 0) << monkey.output.substr(0, 4000);
    EXPECT_NE(monkey.output.find("monkey: 200 events played"), std::string::npos)
        << monkey.output.substr(0, 4000);
}

// A DISPLAY that answers nobody, as on a machine reached over ssh without its X server: the
// script plays headless, the program says why, and no library speaks up about it.
TEST_F(Program, AnUnreachableDisplayPlaysTheScriptHeadlessAndOnlyTheGameSaysSo)
{
    // Looks for the first display number from 500 up with neither a socket nor a lock file. If 500
    // is taken and 501 is free, DISPLAY becomes ":501".
    int n = 500;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
           fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        ++n;
    const std::string display = ":" + std::to_string(n);
    struct Saved {
        const char* name;
        // Empty when the variable was not set at all, which differs from being set to an empty
        // string; the restoring loop below needs that difference.
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}) {
        const char* v = std::getenv(name);
        // The value is copied because the pointer from getenv may no longer hold once the
        // environment is changed, as the next line does.
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        unsetenv(name);
    }
    setenv("DISPLAY", display.c_str(), 1);
    videoDriver.clear();
    std::string script = path("script.txt");
    writeText(script, "wait 0.5\ndump " + path("scene.json") + "\n");
    // The list has no --headless: going headless has to be the program's own decision after the
    // display fails.
    Outcome o = runProgram({"--mute", "--data-dir", path("data"), "--pictures-dir", path("pictures"),
                            "--promo-url", "http://127.0.0.1:9", "--script", script});
    // Restored ahead of the checks, so later tests in this process find the environment as it was,
    // whatever the checks say.
    for (const Saved& s : saved) {
        if (s.value) {
            setenv(s.name, s.value->c_str(), 1);
        } else {
            unsetenv(s.name);
        }
    }
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_TRUE(fs::exists(path("scene.json"))) << o.output;
    EXPECT_NE(o.output.find("no window could be opened on the display: running headless"), std::string::npos)
        << o.output;
    // The variable was unset for the run, so a library complaining about that would name it in the
    // output.
    EXPECT_EQ(o.output.find("XDG_RUNTIME_DIR"), std::string::npos) << o.output;
}

TEST_F(Program, HeadlessRunsUseAFixedSeedUnlessTold)
{
    Outcome plain = runScript("wait 0.1\n");
    ASSERT_EQ(plain.status, 0) << plain.output;
    // The line end in the searched text matters: without it "seed 10" would pass for "seed 1".
    EXPECT_NE(plain.output.find("seed 1\n"), std::string::npos) << plain.output;
    // 4000000000 is above 2147483647, the largest signed 32-bit value, but fits an unsigned one. A
    // seed squeezed through a signed int would not be printed back unchanged.
    Outcome chosen = runScript("wait 0.1\n", {"--seed", "4000000000"});
    ASSERT_EQ(chosen.status, 0) << chosen.output;
    EXPECT_NE(chosen.output.find("seed 4000000000\n"), std::string::npos) << chosen.output;
}

TEST_F(Program, RelativeCaptureNamesFollowTheWorkingDirectory)
{
    // The tests run in the build folder; a relative name must land there, not next to the script.
    std::string name = "gp_e2e_relative_" + std::to_string(::getpid()) + ".json";
    // The process id in the name keeps test processes running side by side in one folder from
    // touching each other's file.
    Outcome o = runScript("dump " + name + "\n");
    ASSERT_EQ(o.status, 0) << o.output;
    EXPECT_TRUE(fs::exists(fs::current_path() / name));
    // The file lies in the working directory and not under dir, so the test removes it itself.
    fs::remove(fs::current_path() / name);
}

} // namespace

namespace {

TEST_F(Program, SafeTopIsTheNotchTheGameKeepsClearOf)
{
    // The home screen lowers its support button by the top inset of the safe area.
    fs::create_directories(dir / "agreed");
    // With the consent already stored, the script needs no tap on the agree button before home.
    writeText(dir / "agreed" / "settings.json", "{\"yinsi_agree\": true}");
    auto supportY = [&](const std::string& top) {
        Outcome o = runProgram({"--headless", "--mute", "--data-dir", path("agreed"), "--pictures-dir",
                                path("pictures"), "--safe-top", top, "--script", path("s.txt")});
        EXPECT_EQ(o.status, 0) << o.output;
        // Both runs dump to the same home.json, so the position is read here, before the next run
        // writes over it.
        rapidjson::Document d = readDump("home.json");
        const rapidjson::Value* button = byType(rootOf(d), "KeFuBtnView");
        EXPECT_TRUE(button) << "no support button on the home screen";
        // Without a button the expectation above has already failed the test; the 0 only avoids
        // following a null pointer.
        return button ? (*button)["position"][1].GetFloat() : 0.0f;
    };
    // supportY only names s.txt on the command line, so the script must be written before the
    // first call.
    writeText(dir / "s.txt", "wait 2.6\ndump " + path("home.json") + "\n");
    float plain = supportY("0");
    float notched = supportY("80");
    // y grows upwards, so a button lowered by the inset has the smaller y: 900 without a notch
    // would become 820 with one of 80.
    EXPECT_FLOAT_EQ(plain - notched, 80);
}

} // namespace
