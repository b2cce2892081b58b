#include "jni/JniGame.h"

#include "jni/JniHost.h"
#include "jni/Jvm.h"

#include "desktop/GameSession.h"
#include "engine/base/Log.h"
#include "engine/run/RunLoop.h"
#include "engine/scene/Director.h"

#include <SDL.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <thread>

namespace jnigame {

namespace {

constexpr const char* kTag = "JNI";

enum Lifecycle { kNoChange, kWantBackground, kWantForeground };
// One word for the run and a quit asked of it, so that a quit is never lost between start's
// first step and the game's first frame: from the moment start begins, a quit ends that run.
enum RunState { kIdle, kRunning, kQuitWanted };

std::atomic<int> state{kIdle};
std::atomic<int> wanted{kNoChange};
std::atomic<std::thread::id> gameThread{};
std::atomic<uint64_t> runNumber{0}; // counts starts, so a task asked as a run ends dies with it

// On the game's thread, before each frame: the run's start forgets a quit asked before it began.
void applyQuit()
{
    if (state == kQuitWanted) engine::RunLoop::requestQuit();
}

// On the game's thread, between frames.
void applyLifecycle(engine::RunLoop& loop)
{
    int want = wanted.exchange(kNoChange);
    if (want != kNoChange) loop.setBackground(want == kWantBackground);
}

// The asset pack beside this library: the VM's executable is no guide to where the game lives.
std::string assetsBesideLibrary()
{
    // dladdr() maps an address to the module containing it, so this function's own address leads
    // to this library's path.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&assetsBesideLibrary), &info) || !info.dli_fname) return {};
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(info.dli_fname).parent_path() / "assets";
    return std::filesystem::is_directory(dir, ec) ? dir.string() : std::string();
}

// A Java object kept across frames: a global reference, released with the holder.
class GlobalObject {
public:
    GlobalObject(JNIEnv* env, jobject object) : ref_(env->NewGlobalRef(object)) {}
    GlobalObject(const GlobalObject&) = delete;
    GlobalObject& operator=(const GlobalObject&) = delete;
    ~GlobalObject()
    {
        if (!ref_) return;
        if (JNIEnv* env = jvm::env()) env->DeleteGlobalRef(ref_);
    }
    jobject get() const { return ref_; }

private:
    jobject ref_;
};

void runTask(jobject task)
{
    JNIEnv* env = jvm::env();
    if (!env) return;
    jvm::LocalRef<jclass> runnable(env, env->FindClass("java/lang/Runnable"));
    jmethodID run = runnable ? env->GetMethodID(runnable.get(), "run", "()V") : nullptr;
    if (!run) {
        jvm::clearException(env, "cannot find Runnable.run for a host task");
        return;
    }
    env->CallVoidMethod(task, run);
    jvm::clearException(env, "a host task on the game's clock threw");
}

// Checked at every drain of the main queue, so it fires in the first frame at or past `due`,
// as the desktop host's own delays do; a run's end clears the queue and the task with it.
struct TaskWaiter {
    uint64_t run;
    double due;
    std::shared_ptr<GlobalObject> task;
    void operator()() const
    {
        if (run != runNumber) return;
        if (engine::Director::get().time() + 1e-6 < due) {
            engine::Director::get().queue().post(*this);
            return;
        }
        runTask(task->get());
    }
};

// Accepts "--assets" alone or "--assets=dir"; a longer word such as "--assetsX" does not count.
bool choosesAssets(const std::vector<std::string>& args)
{
    for (const std::string& a : args)
        if (a == "--assets" || a.rfind("--assets=", 0) == 0) return true;
    return false;
}

} // namespace

int start(const std::vector<std::string>& args)
{
    int idle = kIdle;
    if (!state.compare_exchange_strong(idle, kRunning)) {
        engine::log::warn(kTag, "start: the game is already running; ignored");
        return GameSession::kUsage;
    }
    engine::log::debug(kTag, "starting the game");
    gameThread = std::this_thread::get_id();
    ++runNumber;
    wanted = kNoChange;
    // The VM watches its own signal handlers; SDL must not take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    std::vector<std::string> argv = {"glimmerparlour"};
    std::string assets = choosesAssets(args) ? std::string() : assetsBesideLibrary();
    if (!assets.empty()) argv.push_back("--assets=" + assets);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    GameSession::Embedding embedding;
    embedding.makeHost = [](const DesktopOptions&) { return std::make_unique<JniHost>(); };
    embedding.closeBanner = [] {
        if (auto* host = dynamic_cast<JniHost*>(&HostBridge::get())) host->callExtra("closeBanner");
    };
    embedding.beforeFrame = [](engine::RunLoop& loop) {
        applyQuit();
        applyLifecycle(loop);
    };
    embedding.waitWhileStopped = true;

    GameSession session(std::move(embedding));
    int status = session.run(static_cast<int>(argv.size()), cargv.data());
    // The JNI host would outlive the run; the next start makes a fresh one.
    HostBridge::set(nullptr);
    state = kIdle;
    return status;
}

void afterGameTime(JNIEnv* env, float seconds, jobject task)
{
    if (!task || !std::isfinite(seconds)) {
        engine::log::warn(kTag, "afterGameTime: no task or no usable delay; nothing will run");
        return;
    }
    if (state == kIdle) {
        engine::log::info(kTag, "afterGameTime: the game is not running; the task will not run");
        return;
    }
    auto held = std::make_shared<GlobalObject>(env, task);
    if (!held->get()) {
        jvm::clearException(env, "cannot keep a host task");
        return;
    }
    double wait = std::max(0.0f, seconds);
    uint64_t run = runNumber;
    engine::Director& director = engine::Director::get();
    if (std::this_thread::get_id() == gameThread.load()) {
        director.queue().post(TaskWaiter{run, director.time() + wait, std::move(held)});
        return;
    }
    // The game's clock is read on its own thread: from there the wait starts at its next frame.
    director.queue().post([run, wait, held] {
        TaskWaiter{run, engine::Director::get().time() + wait, held}();
    });
}

void pause() { wanted = kWantBackground; }
void resume() { wanted = kWantForeground; }

void quit()
{
    int running = kRunning;
    if (state.compare_exchange_strong(running, kQuitWanted)) {
        // At once for a game in its frame loop; a run still starting up takes it before its first frame.
        engine::RunLoop::requestQuit();
        return;
    }
    if (running != kQuitWanted) engine::log::info(kTag, "quit: the game is not running");
}

} // namespace jnigame
