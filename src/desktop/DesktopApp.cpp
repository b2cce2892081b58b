#include "desktop/DesktopApp.h"

#include "desktop/GameSession.h"
#include "engine/run/RunLoop.h"

#include <csignal>

#include <unistd.h>

namespace {

// A second request to stop ends the process at once: the first one only asks the frame loop,
// which cannot answer while a frame never ends.
void onSignal(int signal)
{
    if (engine::RunLoop::requestQuit()) _exit(128 + signal);
}

void catchStopSignals()
{
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

} // namespace

int DesktopApp::run(int argc, char** argv)
{
    GameSession::Embedding embedding;
    embedding.beforeServices = catchStopSignals;
    GameSession session(std::move(embedding));
    return session.run(argc, argv);
}
