/*
 * Builds the application on the stack, runs it and returns its result as the exit code.
 */
#include "desktop/DesktopApp.h"

int main(int argc, char** argv)
{
    DesktopApp app;
    return app.run(argc, argv);
}
