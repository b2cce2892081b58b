#pragma once

#include <memory>

// The application object: answers the launch, background and foreground notifications.
class AppDelegate {
public:
    // The native entry point: makes the process's application object, replacing an earlier one.
    static AppDelegate* nativeEntry();
    static AppDelegate* current();

    // Launch finished: builds the root scene, starts the catalogue requests, then either the
    // consent dialog (first launch) or the splash and the logo scene.
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};
