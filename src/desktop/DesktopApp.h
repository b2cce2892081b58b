#pragma once

// The desktop program: a run of the game (GameSession) that ends on SIGINT and SIGTERM.
class DesktopApp {
public:
    int run(int argc, char** argv);
};
