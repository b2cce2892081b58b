// Real windows on a virtual X server (Xvfb), driven by xdotool as a player's mouse would be: the
// window is resized, a button is clicked at the centre of where it shows on the screen, and that
// button must be the one that fires; first an engine window with buttons of its own, then the
// game itself taking the first launch's consent. SDL maps the mouse through the letterbox itself,
// so this is where the mapping meets real events.
//
// The test program starts its own server on a free display (Xvfb picks it and reports it through
// -displayfd) and ends it when its tests are done. Without Xvfb or xdotool (scripts/setup installs
// both) the tests are skipped.

#include "engine/input/Listener.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace engine;

namespace {

namespace fs = std::filesystem;

constexpr const char* kTitle = "GlimmerParlour real window test";
constexpr int kGameWidth = 540, kGameHeight = 960;
// Long enough for a loaded machine; a working run takes a few milliseconds for each wait.
constexpr std::chrono::seconds kPatience{10};

bool onPath(const char* program)
{
    std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Runs a shell command; its standard output, or nullopt when it failed.
std::optional<std::string> output(const std::string& command)
{
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    if (::pclose(pipe) != 0) return std::nullopt;
    return out;
}

// A virtual X server of its own for the test.
class VirtualScreen {
public:
    // The display name (":12"), or an empty string with `why` set.
    std::string start(std::string& why)
    {
        int fds[2];
        char logName[] = "/tmp/gp-xvfb-XXXXXX";
        const int log = ::mkstemp(logName);
        if (log < 0 || ::pipe(fds) != 0) {
            why = "no pipe or log file for Xvfb";
            return {};
        }
        ::unlink(logName);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives the test
            ::close(fds[0]);
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1600x24", "-nolisten",
                     "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number = pid_ > 0 ? readDisplayNumber(fds[0]) : std::string();
        ::close(fds[0]);
        if (number.empty())
            why = "Xvfb did not start within " + std::to_string(kPatience.count()) +
                  " s; it said: " + said(log);
        ::close(log);
        return number.empty() ? std::string() : ":" + number;
    }

    ~VirtualScreen()
    {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    static std::string said(int log)
    {
        std::string text(4096, '\0');
        const ssize_t n = ::pread(log, text.data(), text.size(), 0);
        text.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return text.empty() ? "nothing" : text;
    }

    // Xvfb writes the number once it accepts clients, then a newline.
    static std::string readDisplayNumber(int fd)
    {
        std::string number;
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char c = 0;
            if (::read(fd, &c, 1) != 1) return {}; // it ended
            if (c == '\n') return number;
            number += c;
        }
        return {};
    }

    pid_t pid_ = -1;
};

struct Resize {
    const char* name;
    int width, height;
};

void PrintTo(const Resize& r, std::ostream* os) { *os << r.width << "x" << r.height; }

// The server of a suite; DISPLAY names it. SDL stays connected to it until it quits, so a suite
// keeps its server until its last test is done.
class OnVirtualScreen {
protected:
    static void stopScreen() { screen_.reset(); }

    // Empty when the server is up, else why not.
    static std::string startScreen()
    {
        if (!screen_) {
            screen_ = std::make_unique<VirtualScreen>();
            display_ = screen_->start(why_);
        }
        if (display_.empty()) return why_.empty() ? "no X server" : why_;
        ::setenv("DISPLAY", display_.c_str(), 1);
        return {};
    }

    static bool toolsThere() { return onPath("Xvfb") && onPath("xdotool"); }
    static constexpr const char* kNoTools =
        "skipped: a real window needs Xvfb and xdotool (scripts/setup installs them)";

    static inline std::unique_ptr<VirtualScreen> screen_;
    static inline std::string display_, why_;
};

// Where a point of a game of that size shows on a window of that size: scaled to fit, centred.
Vec2 onScreen(Vec2 game, Size gameSize, Size window)
{
    const float scale = std::min(window.width / gameSize.width, window.height / gameSize.height);
    const float barX = (window.width - gameSize.width * scale) / 2;
    const float barY = (window.height - gameSize.height * scale) / 2;
    return {barX + game.x * scale, barY + (gameSize.height - game.y) * scale};
}

class RealWindowTest : public ::testing::TestWithParam<Resize>, protected OnVirtualScreen {
protected:
    static void TearDownTestSuite()
    {
        SDL_Quit();
        stopScreen();
    }

    void SetUp() override
    {
        if (!toolsThere()) GTEST_SKIP() << kNoTools;
        const std::string trouble = startScreen();
        ASSERT_TRUE(trouble.empty()) << trouble;
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        Director::get().reset();
        Window::Options options;
        options.title = kTitle;
        options.width = kGameWidth, options.height = kGameHeight;
        window_ = Window::create(options);
        ASSERT_TRUE(window_) << "no window on " << std::getenv("DISPLAY");
        ASSERT_EQ(window_->size(), Size(kGameWidth, kGameHeight));
        id_ = findWindow();
        ASSERT_FALSE(id_.empty()) << "xdotool does not find the window";
    }

    void TearDown() override
    {
        Director::get().reset();
        window_ = nullptr;
    }

    std::string findWindow()
    {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < until) {
            std::optional<std::string> found =
                output(std::string("xdotool search --name '^") + kTitle + "$'");
            if (found && !found->empty()) return found->substr(0, found->find('\n'));
            window_->pumpEvents();
            SDL_Delay(20);
        }
        return {};
    }

    // Frames of the game, as the window's run loop has them, until `done` holds or time runs out.
    template <class Done> bool runUntil(Done done, std::chrono::milliseconds patience = kPatience)
    {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            window_->pumpEvents();
            Director::get().step(Director::get().frameInterval());
            SDL_Delay(5);
        }
        return true;
    }

    // Moves the pointer to a point of the window and lets it settle there. SDL ignores a click
    // that comes within 10 ms of the window taking the focus (as the pointer enters it).
    bool pointAt(int x, int y)
    {
        const std::string move =
            "xdotool mousemove --window " + id_ + " " + std::to_string(x) + " " + std::to_string(y);
        if (!output(move)) return false;
        auto there = [&] {
            int mx = -1, my = -1;
            SDL_GetMouseState(&mx, &my);
            return mx == x && my == y;
        };
        if (!runUntil(there)) return false;
        runUntil([] { return false; }, std::chrono::milliseconds(30));
        return true;
    }

    Ref<Window> window_;
    std::string id_;
};

TEST_P(RealWindowTest, AClickOnAButtonWhereItShowsFiresThatButton)
{
    const Resize& resize = GetParam();
    Ref<Scene> scene = Scene::create();
    Director::get().runScene(scene);
    Ref<Image> picture = Image::create(80, 80);
    Ref<Texture> texture = Texture::create(picture.get());
    ASSERT_TRUE(texture);
    std::vector<std::string> fired;
    struct Spot {
        const char* name;
        Vec2 at;
    };
    const Spot spots[] = {{"top left", {100, 860}}, {"middle", {270, 480}}, {"bottom right", {440, 100}}};
    Ref<Menu> menu = Menu::create();
    for (const Spot& spot : spots) {
        std::string name = spot.name;
        Ref<ImageButton> button = ImageButton::create(
            texture, nullptr, nullptr, [&fired, name](ImageButton*) { fired.push_back(name); });
        button->setPosition(spot.at);
        menu->addButton(button.get());
    }
    scene->addChild(menu);
    // Sees every press first and claims none: where the game got the click.
    std::vector<Vec2> presses;
    Ref<TouchListener> watcher = TouchListener::create();
    watcher->onBegan = [&presses](const Touch& t) {
        presses.push_back(t.location);
        return false;
    };
    Director::get().input().addTouchListener(watcher, -100);
    Director::get().step(Director::get().frameInterval());

    if (resize.width != kGameWidth || resize.height != kGameHeight) {
        const std::string size = std::to_string(resize.width) + " " + std::to_string(resize.height);
        ASSERT_TRUE(output("xdotool windowsize " + id_ + " " + size)) << "xdotool cannot resize the window";
        ASSERT_TRUE(runUntil([&] { return window_->outputSize() == Size(resize.width, resize.height); }))
            << "the window did not become " << size;
    }
    EXPECT_EQ(window_->size(), Size(kGameWidth, kGameHeight)) << "the game keeps its size";

    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.name);
        fired.clear();
        presses.clear();
        const Vec2 p = onScreen(spot.at, window_->size(), window_->outputSize());
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        ASSERT_TRUE(pointAt(x, y)) << "the pointer did not reach (" << x << ", " << y << ")";
        ASSERT_TRUE(output("xdotool click 1")) << "xdotool cannot click";
        ASSERT_TRUE(runUntil([&] { return !presses.empty(); })) << "the click never reached the game";
        // The release comes with the press.
        runUntil([&] { return !fired.empty(); }, std::chrono::milliseconds(500));
        EXPECT_EQ(fired, std::vector<std::string>{spot.name})
            << "clicked at (" << x << ", " << y << ") on the window, the game got (" << presses[0].x << ", "
            << presses[0].y << "); the button is at (" << spot.at.x << ", " << spot.at.y << ")";
    }
    Director::get().runScene(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RealWindowTest,
                         ::testing::Values(Resize{"AsOpened", kGameWidth, kGameHeight},
                                           Resize{"WideAndLow_760x700", 760, 700},
                                           Resize{"NarrowAndTall_450x1100", 450, 1100}),
                         [](const ::testing::TestParamInfo<Resize>& info) {
                             return std::string(info.param.name);
                         });

// The game itself, started as a player starts it, in a window on the test's server.
class GameWindowTest : public ::testing::Test, protected OnVirtualScreen {
protected:
    static void TearDownTestSuite() { stopScreen(); }

    void SetUp() override
    {
        if (!toolsThere()) GTEST_SKIP() << kNoTools;
        const std::string trouble = startScreen();
        ASSERT_TRUE(trouble.empty()) << trouble;
        char name[] = "/tmp/gp-window-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
    }

    void TearDown() override
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (!HasFailure()) fs::remove_all(dir_);
    }

    void start(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {GP_BINARY_DIR "/glimmerparlour"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (std::string& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);
        ::unsetenv("SDL_VIDEODRIVER"); // SDL finds the X server by itself, as on a desktop
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
        const std::string log = (dir_ / "output.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int rc = posix_spawn(&pid_, cargv[0], &actions, nullptr, cargv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(rc, 0) << "cannot start " << cargv[0];
    }

    // Waits, bounded, for the game to leave something behind; false if it ended first.
    template <class Done> bool waitFor(Done done)
    {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    static std::string readText(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string said() const { return readText(dir_ / "output.txt"); }

    // The box [minx, miny, maxx, maxy] of the node named `name` under one named `parent`.
    static std::optional<Rect> boxOf(const rapidjson::Value& node, const char* parent, const char* name)
    {
        if (!node.IsObject() || !node.HasMember("children")) return std::nullopt;
        for (const auto& child : node["children"].GetArray()) {
            if (std::string(node["name"].GetString()) == parent &&
                std::string(child["name"].GetString()) == name) {
                const auto& b = child["box"];
                return Rect{b[0].GetFloat(), b[1].GetFloat(), b[2].GetFloat() - b[0].GetFloat(),
                            b[3].GetFloat() - b[1].GetFloat()};
            }
            if (std::optional<Rect> found = boxOf(child, parent, name)) return found;
        }
        return std::nullopt;
    }

    fs::path dir_;
    pid_t pid_ = -1;
};

TEST_F(GameWindowTest, InAResizedWindowTheConsentIsGivenByAClickWhereItsAgreeButtonShows)
{
    const fs::path ready = dir_ / "ready.json", settings = dir_ / "data" / "settings.json";
    // The script only tells when the dialog is in and where its parts are; the mouse does the rest.
    std::ofstream(dir_ / "script.txt") << "wait 1\ndump " << ready.string() << "\nwait 60\n";
    start({"--size", "540x960", "--mute", "--data-dir", (dir_ / "data").string(), "--pictures-dir",
           (dir_ / "pictures").string(), "--promo-url", "http://127.0.0.1:9", "--script",
           (dir_ / "script.txt").string()});

    std::string id;
    ASSERT_TRUE(waitFor([&] {
        std::optional<std::string> found = output("xdotool search --name '^GlimmerParlour$'");
        if (found && !found->empty()) id = found->substr(0, found->find('\n'));
        return !id.empty();
    })) << "no game window: "
        << said();
    // In now, so the pointer's entry (the window takes the focus) is long past when it clicks.
    ASSERT_TRUE(output("xdotool mousemove --window " + id + " 5 5"));

    rapidjson::Document dump;
    ASSERT_TRUE(waitFor([&] {
        const std::string text = readText(ready);
        return !text.empty() && !dump.Parse(text.c_str()).HasParseError();
    })) << "the script did not dump the dialog: "
        << said();
    std::optional<Rect> agree = boxOf(dump["root"], "di", "agree");
    ASSERT_TRUE(agree) << "no di/agree in the dump";

    ASSERT_TRUE(output("xdotool windowsize " + id + " 760 700"));
    const Vec2 p = onScreen({agree->midX(), agree->midY()}, {540, 960}, {760, 700});
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    ASSERT_TRUE(
        output("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y)));
    ASSERT_TRUE(output("xdotool click 1"));

    EXPECT_TRUE(waitFor([&] {
        return readText(settings).find("\"yinsi_agree\": true") != std::string::npos;
    })) << "a click at ("
        << x << ", " << y << ") on the 760 x 700 window, over agree at (" << agree->midX() << ", "
        << agree->midY() << ") in the game, gave no consent: " << said();
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said();
}

} // namespace
