#include "desktop/DesktopApp.h"

#include "desktop/GameSession.h"
#include "engine/run/RunLoop.h"

#include <csignal>

#include <unistd.h>

namespace {

// How long the frame loop has to end after a stop signal before the process ends without it.
// Settings are written atomically, so cutting a write short loses nothing that was saved.
constexpr unsigned kQuitGraceSeconds = 3;

// The first request to stop asks the frame loop, which cannot answer while a frame never ends:
// it also arms the watchdog below. A second request ends the process at once.
void onSignal(int signal)
{
    if (engine::RunLoop::requestQuit()) _exit(128 + signal);
    alarm(kQuitGraceSeconds);
}

// The frame loop did not end in time after a stop signal; end as if the signal had ended it.
void onQuitOverdue(int) { _exit(128 + SIGTERM); }

void catchStopSignals()
{
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGALRM, onQuitOverdue);
    // A log pipe closed by its reader (`... 2>&1 | head -1`) fails the write, which is dropped,
    // instead of ending the game.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int DesktopApp::run(int argc, char** argv)
{
    GameSession::Embedding embedding;
    embedding.beforeServices = catchStopSignals;
    GameSession session(std::move(embedding));
    int status = session.run(argc, argv);
    alarm(0); // the run ended: nothing left for the watchdog
    return status;
}
