#pragma once

#include "engine/base/Log.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the executable was asked to do.
struct DesktopOptions {
    int width = 540;
    int height = 960;
    bool headless = false;
    std::string dataDir;     // empty: the settings store's default folder
    std::string picturesDir; // empty: the desktop host's default album
    std::string assets;      // empty: the assets folder next to the executable
    std::string promoUrl;    // empty: the promotion server's default address
    std::string installed;   // --installed: packages the desktop host reports as installed ("a,b")
    bool mute = false;
    int safeTop = 0; // pixels of a simulated notch at the top
    std::optional<engine::log::Level> logLevel;
    std::string script;
    std::optional<uint32_t> seed; // unset: a fixed seed headless, the time in a window
    long monkey = 0;              // --monkey N: random events to play, then exit (0: none)
    bool fullRedraw = false;      // --full-redraw: windows draw changed frames whole
    long checkRedraw = 0;         // --check-redraw N: compare every N-th frame with a full redraw (0: no)
    bool help = false;
};

struct CommandLineResult {
    DesktopOptions options;
    std::string error; // empty when the arguments were good
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Accepts "--name value" and "--name=value".
class CommandLine {
public:
    static CommandLineResult parse(const std::vector<std::string>& args);
    static std::string usage(const std::string& program);
};
