// The program against files a player's machine may hold: scripts it cannot use, assets that are
// broken or hostile, a relative asset folder, and stop signals during a run.
#include "GameRun.h"

#include "PromoServer.h"

#include <sys/stat.h>

using namespace e2e;

namespace {

class Hostile : public GameRunTest {
protected:
    fs::path copyOfTheAssets()
    {
        fs::copy(GP_BINARY_DIR "/assets", dir / "assets", fs::copy_options::recursive);
        return dir / "assets";
    }
};

TEST_F(Hostile, ScriptsThatCannotBeUsedAreErrorsWithStatusTwo)
{
    fs::create_directories(dir / "folder");
    std::string huge((16u << 20) + 1, '\n');
    writeText(dir / "huge.txt", huge);
    struct Case {
        std::string file;
        const char* said;
    };
    const Case cases[] = {
        {path("folder"), "it is a folder"},
        {"/dev/zero", "larger than 16 MB"},
        {path("huge.txt"), "larger than 16 MB"},
        {"/proc/self/mem", "cannot read the script"}, // opens, then every read fails
        {path("absent.txt"), "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Outcome o = runProgram({"--headless", "--data-dir", path("data"), "--script", c.file});
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.output.find(c.said), std::string::npos) << o.output;
    }
}

TEST_F(Hostile, AScriptMayStartWithAByteOrderMarkAndShowsControlBytesEscaped)
{
    Outcome good = runScript("\xEF\xBB\xBFwait 0.1\nquit\n", {});
    EXPECT_EQ(good.status, 0) << good.output;
    Outcome bad = runScript(std::string("wait 0.1\ntap 1 \x1b[2J\n"), {});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("\"\\x1b[2J\" is not a number"), std::string::npos) << bad.output;
    EXPECT_EQ(bad.output.find('\x1b'), std::string::npos);
    Outcome hex = runScript("wait 0x10\n", {});
    EXPECT_EQ(hex.status, 2);
}

TEST_F(Hostile, ARelativeOrAbsoluteAssetFolderIsResolvedOnce)
{
    // Relative to the working folder the program inherits ("assets" when run from the build folder).
    fs::path absolute = GP_BINARY_DIR "/assets";
    std::string relative = fs::relative(absolute, fs::current_path()).string();
    ASSERT_FALSE(fs::path(relative).is_absolute());
    for (const std::string& assets : {relative, absolute.string()}) {
        SCOPED_TRACE(assets);
        fs::remove_all(dir / "data");
        Outcome o = runScript("wait 0.7\ndump " + path("consent.json") + "\n", {"--assets", assets});
        ASSERT_EQ(o.status, 0) << o.output;
        EXPECT_EQ(o.output.find("not found"), std::string::npos) << o.output;
        rapidjson::Document d = readDump("consent.json");
        EXPECT_TRUE(byType(rootOf(d), "YinSiView"));
        EXPECT_TRUE(byName(rootOf(d), "agree")) << "the consent layout was read";
    }
}

TEST_F(Hostile, TheGameStartedOnEachBadFileEndsItsRunCleanly)
{
    fs::path assets = copyOfTheAssets();
    std::string nested = R"({"root": {"children": [)";
    for (int i = 0; i < 50000; ++i)
        nested += R"({"children": [)";
    for (int i = 0; i < 50000; ++i)
        nested += "]}";
    nested += "]}}";
    std::string particles = readText(assets / "particle" / "xiaoxing.plist");
    particles.insert(1, R"("emissionRate": 1e30, "maxParticles": 1e30, "life": 1e30, )");
    // A header claiming 65535 x 65535, a few bytes of picture data, and the end.
    const std::string bomb =
        std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xff\xff\0\0\xff\xff\x08\x06\0\0\0\xb6\x05\xd9\x50",
                    33) +
        std::string("\0\0\0\x04IDAT\x78\x9c\x03\x00\x9b\x8c\x7d\x23", 16) +
        std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    // 201 bytes whose real frame header (8192 x 8192) hides behind a stuffed FF 00.
    const std::string hiddenFrame =
        readText(GP_SOURCE_DIR "/tests/fuzz/corpus/picture/bomb-hidden-frame-201.jpg");
    // A GIF whose screen and frame claim 65535 x 65535, under the PNG's name.
    const char gifBytes[] =
        "GIF89a\xff\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\xff\xff\xff\xff\x00\x02\x02L\x01\x00;";
    const std::string gifBomb(gifBytes, sizeof gifBytes - 1);
    struct Case {
        const char* name;
        fs::path file;
        std::string content;
        const char* said;
        bool reachesStart; // the home screen keeps its start button
    };
    const Case cases[] = {
        {"deep settings", dir / "data" / "settings.json", std::string(200000, '['), "settings.json.bad-1",
         true},
        {"deep layout", assets / "home.csb", nested, "home.csb", false},
        {"endless particles", assets / "particle" / "xiaoxing.plist", particles, "out of range", true},
        {"picture bomb", assets / "kehu" / "client.png", bomb, "65535x65535", true},
        {"GIF bomb named .png", assets / "kehu" / "client.png", gifBomb, "not a PNG or JPEG", true},
        {"JPEG hiding its frame header", assets / "kehu" / "client.png", hiddenFrame, "8192x8192 is larger",
         true},
    };
    const std::string road = "wait 0.7\ntapnode di/agree\nwait 2.5\n", start = "tapnode start\nwait 2\n";
    // The same road on the good files: no bad file may cost much more memory than this.
    Outcome normal = runScript(road + start + "quit\n", {"--assets", assets.string()});
    ASSERT_EQ(normal.status, 0) << normal.output.substr(0, 4000);
    ASSERT_GT(normal.peakKiB, 0);
    constexpr long kAllowanceKiB = 50 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "data");
        fs::path keep = dir / "kept";
        std::error_code ec;
        fs::copy_file(c.file, keep, fs::copy_options::overwrite_existing, ec);
        fs::create_directories(c.file.parent_path());
        writeText(c.file, c.content);
        Outcome o = runScript(road + (c.reachesStart ? start : "") + "quit\n", {"--assets", assets.string()});
        EXPECT_EQ(o.status, 0) << o.output.substr(0, 4000);
        EXPECT_NE(o.output.find(c.said), std::string::npos) << o.output.substr(0, 4000);
        EXPECT_LE(o.peakKiB, normal.peakKiB + kAllowanceKiB)
            << "a normal run peaks at " << normal.peakKiB << " KiB";
        if (!ec) fs::copy_file(keep, c.file, fs::copy_options::overwrite_existing);
    }
}

TEST_F(Hostile, TheMonkeyPlaysItsEventsAndTheSameSeedPlaysThemAgain)
{
    auto play = [&](const std::string& seed) {
        fs::remove_all(dir / "data");
        Outcome o = runProgram({"--headless", "--mute", "--data-dir", path("data"), "--pictures-dir",
                                path("pictures"), "--promo-url", "http://127.0.0.1:9", "--monkey", "3000",
                                "--seed", seed});
        EXPECT_EQ(o.status, 0) << o.output.substr(0, 4000);
        EXPECT_NE(o.output.find("monkey: 3000 events played"), std::string::npos) << o.output.substr(0, 4000);
        // The game's own lines, in order: the same seed gives the same run. Failed requests to the
        // absent server end in real time, so their lines fall anywhere.
        std::string lines;
        std::istringstream in(o.output);
        for (std::string line; std::getline(in, line);)
            if (line.find("KiB") == std::string::npos && line.find("http fail") == std::string::npos)
                lines += line + "\n";
        return lines;
    };
    std::string first = play("11");
    EXPECT_EQ(play("11"), first);
}

TEST_F(Hostile, AServerThatNeverAnswersCostsTheMonkeyAFewFramesPerRequest)
{
    PromoServerOptions options;
    options.dataDir = GP_PROMO_DATA_DIR;
    options.fault = "stall";
    PromoServer server(options);
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    // Every frame used to wait its full bound for the stalled answers: minutes of real time.
    Outcome o =
        runProgram({"--headless", "--mute", "--data-dir", path("data"), "--pictures-dir", path("pictures"),
                    "--promo-url", server.baseUrl(), "--monkey", "3000", "--seed", "5"});
    EXPECT_EQ(o.status, 0) << o.output.substr(0, 4000);
    EXPECT_NE(o.output.find("monkey: 3000 events played"), std::string::npos) << o.output.substr(0, 4000);
    EXPECT_NE(o.output.find("frames go on without waiting for it"), std::string::npos)
        << o.output.substr(0, 4000);
    EXPECT_GT(server.requests("lists"), 0);
}

// Starts the program headless on `script` with stdout and stderr on `output`, and SIGPIPE as a
// shell leaves it (its default), whatever the test runner did with it.
pid_t spawnRun(const std::string& script, int output)
{
    std::string program = GP_BINARY_DIR "/glimmerparlour";
    std::vector<std::string> argv = {program, "--headless", "--mute", "--script", script};
    std::vector<char*> cargv;
    for (std::string& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, output, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, cargv[0], &actions, &attributes, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return rc == 0 ? pid : -1;
}

// Starts the program headless on an endless script and waits until it handles SIGTERM.
pid_t startEndlessRun(const std::string& script, const std::string& log)
{
    int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output < 0) return -1;
    pid_t pid = spawnRun(script, output);
    ::close(output);
    if (pid < 0) return -1;
    // The handlers are in place once /proc shows SIGTERM (bit 15) as caught.
    for (int i = 0; i < 2000; ++i) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) >> 14) & 1)
                return pid;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST_F(Hostile, OneStopSignalEndsTheRunCleanlyASecondEndsItAtOnce)
{
    writeText(dir / "endless.txt", "wait 86400\n");
    pid_t one = startEndlessRun(path("endless.txt"), path("one.txt"));
    ASSERT_GT(one, 0);
    kill(one, SIGTERM);
    int status = 0;
    waitpid(one, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Stopped, the process cannot answer the first signal before the second arrives, as in a
    // frame that never ends.
    pid_t two = startEndlessRun(path("endless.txt"), path("two.txt"));
    ASSERT_GT(two, 0);
    kill(two, SIGSTOP);
    kill(two, SIGTERM);
    kill(two, SIGINT);
    kill(two, SIGCONT);
    waitpid(two, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // The status names whichever signal the kernel delivered second.
    EXPECT_TRUE(WEXITSTATUS(status) == 130 || WEXITSTATUS(status) == 143) << WEXITSTATUS(status);
}

// A frame that does not end (here a screenshot into a named pipe nothing reads, which waits in
// open() for ever): one ordinary SIGTERM still ends the process, a few seconds later.
TEST_F(Hostile, AStopSignalEndsTheRunEvenWhileAFrameNeverEnds)
{
    ASSERT_EQ(::mkfifo(path("pipe.png").c_str(), 0600), 0);
    writeText(dir / "stuck.txt",
              "wait 0.2\ndump " + path("before.json") + "\nscreenshot " + path("pipe.png") + "\n");
    pid_t pid = startEndlessRun(path("stuck.txt"), path("stuck-log.txt"));
    ASSERT_GT(pid, 0);
    // The dump and the screenshot run in the same frame: once the dump is there, the frame is stuck.
    for (int i = 0; i < 2000 && !fs::exists(dir / "before.json"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(fs::exists(dir / "before.json"));
    kill(pid, SIGTERM);
    auto sent = std::chrono::steady_clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0 &&
           std::chrono::steady_clock::now() - sent < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "one SIGTERM did not end a run whose frame never ends";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 143);
}

// `glimmerparlour ... 2>&1 | head -1`: the reader of the log goes away, every write to it fails, and
// the game plays its script to the end all the same.
TEST_F(Hostile, AClosedLogPipeDropsTheLinesAndTheGamePlaysOn)
{
    writeText(dir / "shot.txt", "wait 0.7\nscreenshot " + path("shot.png") + "\nquit\n");
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]); // gone before the first line
    pid_t pid = spawnRun(path("shot.txt"), ends[1]);
    ::close(ends[1]);
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(dir / "shot.png"));
}

} // namespace
