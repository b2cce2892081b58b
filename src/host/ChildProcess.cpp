#include "host/ChildProcess.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

std::mutex running_mutex;
std::condition_variable running_done;
int running = 0;

// Takes the program name by value because the detached thread outlives the caller's argument
// vector.
void reap(pid_t pid, std::string program)
{
    int status = 0;
    pid_t got;
    // A signal handled on this thread can interrupt waitpid before the child ends, so EINTR means
    // try again.
    do {
        got = waitpid(pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        engine::log::debug("Host", "%s (pid %d) could not be reaped: %s", program.c_str(), int(pid),
                           std::strerror(errno));
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        engine::log::warn("Host", "%s exited with status %d", program.c_str(), WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        engine::log::warn("Host", "%s ended by signal %d", program.c_str(), WTERMSIG(status));
    }
    // Reached on every outcome, even a failed waitpid; otherwise a waiter would block for good.
    std::lock_guard<std::mutex> lock(running_mutex);
    --running;
    running_done.notify_all();
}

} // namespace

bool spawnChildProcess(const std::vector<std::string>& argv, std::string& error)
{
    if (argv.empty() || argv[0].empty()) {
        error = "no program";
        return false;
    }
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The argument array must end with a null pointer. Its entries point into argv, which stays
    // alive through the spawn call.
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The child starts with every signal deliverable and at its default action, whatever the game
    // has blocked or ignored.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawnp returns the error number itself, so errno is not consulted.
        error = std::strerror(rc);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(running_mutex);
        // Counted before the thread starts, so the count cannot drop below zero and a wait right
        // after a successful spawn includes this child.
        ++running;
    }
    std::thread(reap, pid, argv[0]).detach();
    return true;
}

void waitForChildProcesses()
{
    std::unique_lock<std::mutex> lock(running_mutex);
    running_done.wait(lock, [] { return running == 0; });
}
