#pragma once

#include <string>
#include <vector>

// Starts a helper program (argv[0] looked up on PATH) with the given argument vector, never
// through a shell, its input from /dev/null. The child is reaped on a thread of its own, so the
// main thread never waits for it; its exit status is logged there. False (with the reason in
// `error`) when the program could not be started.
bool spawnChildProcess(const std::vector<std::string>& argv, std::string& error);

// Blocks until every child started so far has been reaped. For tests only: a mail client started
// through xdg-email may stay open as long as the player likes.
void waitForChildProcesses();
