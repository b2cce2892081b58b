// promo-server: serves the catalogue lists, the privacy policy and the icons of a data folder
// until it is interrupted. See --help.
#include "PromoServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* kUsage =
    "usage: promo-server [--port N] [--data DIR] [--site DIR] [--host ADDR] [--delay MS] [--fault MODE] "
    "[--fault-on "
    "WHAT]\n"
    "  --port N        port to listen on; 0 (the default) picks a free one\n"
    "  --data DIR      the data folder written by the asset tool (default: promo-data next to the build)\n"
    "  --site DIR      also serve the files of DIR from / (the browser site: build-web/site)\n"
    "  --host ADDR     address to listen on (default 127.0.0.1: this machine only)\n"
    "  --delay MS      wait before every answer\n"
    "  --fault MODE    error | garbage | truncated | stall (silent for up to a minute) | types\n"
    "  --fault-on WHAT all (default) | lists | icons | policy\n"
    "Prints \"promo-server: listening on http://ADDR:PORT\" once it is ready; stops on SIGINT or SIGTERM.\n";

// Accepts a whole decimal number from 0 to 600000 (ten minutes, when it is a delay). "80x" fails
// because `end` stops at the x, "" fails on the first test, and a value too big for long is
// clamped by strtol and fails the range. `out` changes only on success.
bool number(const char* text, int& out)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 600000) return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    PromoServerOptions o;
    // Default fixed at compile time; --data replaces it.
    o.dataDir = GP_PROMO_DATA_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Null when the option is the last argument, which sends an option lacking its value to
        // the "bad argument" branch.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--port" && v) {
            // number() allows more than a port can hold, hence the second limit: 70000 passes the
            // first test and fails here.
            ok = number(v, o.port) && o.port <= 65535;
        } else if (a == "--delay" && v) {
            ok = number(v, o.delayMs);
        } else if (a == "--data" && v) {
            o.dataDir = v;
        } else if (a == "--site" && v) {
            o.siteDir = v;
        } else if (a == "--host" && v) {
            o.host = v;
        } else if (a == "--fault" && v) {
            o.fault = v;
            ok = PromoServer::knownFault(o.fault);
        } else if (a == "--fault-on" && v) {
            o.faultOn = v;
            ok = o.faultOn == "all" || o.faultOn == "lists" || o.faultOn == "icons" || o.faultOn == "policy";
        } else {
            std::fprintf(stderr, "promo-server: bad argument \"%s\"\n%s", a.c_str(), kUsage);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "promo-server: bad value \"%s\" for %s\n%s", v, a.c_str(), kUsage);
            return 2;
        }
        // Steps over the value just used; the loop's own ++i then reaches the next option.
        ++i;
    }

    // The signals are taken by sigwait below, so every thread must leave them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must come before start(), because new threads inherit the mask of the thread that creates
    // them. A signal that arrives during start-up stays pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    PromoServer server(o);
    std::string error;
    if (!server.start(error)) {
        std::fprintf(stderr, "promo-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("promo-server: listening on %s\n", server.baseUrl().c_str());
    // Output to a pipe is buffered, so without the flush a script waiting for this line would not
    // see it while the server runs.
    std::fflush(stdout);
    int got = 0;
    sigwait(&signals, &got);
    server.stop();
    return 0;
}
