/*
 * Turns the program's arguments into DesktopOptions, or into the first error found. The loop in
 * parse splits off an inline value, matches the option's name and lets the flag or value helper
 * check whether a value belongs there; numbers then go through toInt with their own range. Rules
 * that involve two options are checked after the loop, so the order of the arguments does not
 * matter to them. When an option is repeated, the last one wins. Options read before an error stay
 * in the result, so callers have to check it before using them.
 */
#include "desktop/CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace {

// The largest window side anything downstream (screenshots, off-screen targets) accepts.
constexpr long kMaxSide = 8192;

// In 64 bits whatever the platform: a long has 32 on a phone's or a browser's 32-bit targets, too
// few for a seed's range.
template <typename T> bool toInt(const std::string& text, long long low, long long high, T& out)
{
    // Twelve digits cover the ranges used here and cannot overflow 64 bits. The length counts
    // leading zeros too, so a 1 written with twelve zeros before it is refused.
    if (text.empty() || text.size() > 12) return false;
    // strtoll would accept leading spaces and a sign and would stop quietly at a letter; allowing
    // digits alone refuses " 5", "+5" and "5px".
    for (char c : text)
        if (c < '0' || c > '9') return false;
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v < low || v > high) return false;
    // Written only on success, so a refused value leaves the caller's variable as it was.
    out = static_cast<T>(v);
    return true;
}

bool parseSize(const std::string& text, int& w, int& h)
{
    // "540x960" splits into 540 and 960. With "540x" the second part is empty, and with "1x2x3" it
    // is "2x3"; toInt refuses both.
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    long a = 0, b = 0;
    if (!toInt(text.substr(0, x), 1, kMaxSide, a) || !toInt(text.substr(x + 1), 1, kMaxSide, b)) return false;
    // Both sides are stored together, after both have passed, so a bad height cannot leave a new
    // width behind.
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

} // namespace

CommandLineResult CommandLine::parse(const std::vector<std::string>& args)
{
    CommandLineResult r;
    DesktopOptions& o = r.options;
    bool sawSafeTop = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first equals sign only, so "--assets=a=b" gives the value "a=b". Arguments
        // without the two leading dashes are not split.
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        auto flag = [&]() {
            if (inlineValue) r.error = "option " + name + " takes no value";
            return r.ok();
        };
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Moves the loop's index on, so the value is not read as an option next. The
                // argument is taken whatever it looks like: "--data-dir --mute" names a folder
                // "--mute" and leaves the sound on.
                out = args[++i];
            } else {
                r.error = "option " + name + " needs a value";
                return false;
            }
            // Catches both "--assets=" and an empty argument after the option.
            if (out.empty()) r.error = "option " + name + " needs a non-empty value";
            return r.ok();
        };

        std::string v;
        if (name == "--help" || name == "-h") {
            if (!flag()) return r;
            o.help = true;
        } else if (name == "--headless") {
            if (!flag()) return r;
            o.headless = true;
        } else if (name == "--mute") {
            if (!flag()) return r;
            o.mute = true;
        } else if (name == "--size") {
            if (!value(v)) return r;
            if (!parseSize(v, o.width, o.height)) {
                r.error = "bad --size \"" + v + "\": expected WxH, each 1 to " + std::to_string(kMaxSide);
                return r;
            }
        } else if (name == "--safe-top") {
            if (!value(v)) return r;
            long px = 0;
            if (!toInt(v, 0, kMaxSide, px)) {
                r.error = "bad --safe-top \"" + v + "\": expected a whole number of pixels";
                return r;
            }
            o.safeTop = static_cast<int>(px);
            sawSafeTop = true;
        } else if (name == "--log-level") {
            if (!value(v)) return r;
            engine::log::Level level;
            // "off" is turned away before parseLevel is asked, so it gets the same error as an
            // unknown word.
            if (v == "off" || !engine::log::parseLevel(v, level)) {
                r.error = "bad --log-level \"" + v + "\": expected debug, info, warn or error";
                return r;
            }
            o.logLevel = level;
        } else if (name == "--data-dir") {
            if (!value(o.dataDir)) return r;
        } else if (name == "--pictures-dir") {
            if (!value(o.picturesDir)) return r;
        } else if (name == "--assets") {
            if (!value(o.assets)) return r;
        } else if (name == "--promo-url") {
            if (!value(o.promoUrl)) return r;
            if (o.promoUrl.rfind("http://", 0) != 0 && o.promoUrl.rfind("https://", 0) != 0) {
                r.error = "bad --promo-url \"" + o.promoUrl + "\": expected an http:// or https:// address";
                return r;
            }
        } else if (name == "--installed") {
            if (!value(o.installed)) return r;
        } else if (name == "--seed") {
            if (!value(v)) return r;
            long long seed = 0;
            // The upper limit is the largest 32-bit unsigned value, so the cast below loses
            // nothing.
            if (!toInt(v, 0, 4294967295LL, seed)) {
                r.error = "bad --seed \"" + v + "\": expected a whole number from 0 to 4294967295";
                return r;
            }
            o.seed = static_cast<uint32_t>(seed);
        } else if (name == "--script") {
            if (!value(o.script)) return r;
        } else if (name == "--monkey") {
            if (!value(v)) return r;
            // Starting the range at 1 keeps 0 free to mean that the option was not given, which
            // the checks after the loop rely on.
            if (!toInt(v, 1, 1000000000, o.monkey)) {
                r.error = "bad --monkey \"" + v + "\": expected a number of events, 1 or more";
                return r;
            }
        } else if (name == "--full-redraw") {
            if (!flag()) return r;
            o.fullRedraw = true;
        } else if (name == "--check-redraw") {
            if (!value(v)) return r;
            if (!toInt(v, 1, 1000000, o.checkRedraw)) {
                r.error = "bad --check-redraw \"" + v + "\": expected a number of frames, 1 or more";
                return r;
            }
        } else {
            // Names the argument as it was typed, including an inline value; the index still
            // points at it because no value was taken.
            r.error = "unknown option \"" + args[i] + "\"";
            return r;
        }
    }
    if (o.monkey > 0 && !o.script.empty()) {
        r.error = "--monkey and --script cannot be used together";
        return r;
    }
    // Asking for help is exempt, so "--headless --help" is accepted without a script.
    if (o.headless && o.script.empty() && o.monkey == 0 && !o.help) {
        // Nothing would ever end such a run, and nothing shows it.
        r.error = "--headless needs --script FILE (or --monkey N): a headless run shows nothing and would "
                  "never end";
        return r;
    }
    // Waits for the final height: "--safe-top 1000 --size 1080x1920" passes, although 1000 is more
    // than the default height of 960. A strip as high as the window is refused too, since it would
    // leave no safe area.
    if (sawSafeTop && o.safeTop >= o.height) {
        r.error = "bad --safe-top " + std::to_string(o.safeTop) + ": must be less than the window height " +
                  std::to_string(o.height);
    }
    return r;
}

// The defaults and limits in this text are written by hand, so a change to the options or to parse
// has to be repeated here.
std::string CommandLine::usage(const std::string& program)
{
    return "usage: " + program +
           " [options]\n"
           "  --size WxH            window size in pixels (default 540x960)\n"
           "  --headless            no window: run on the virtual clock as fast as possible\n"
           "  --data-dir DIR        where the settings are kept\n"
           "  --pictures-dir DIR    where saved screenshots go\n"
           "  --assets DIR          the asset folder (default: assets next to the program)\n"
           "  --promo-url URL       base address of the promotion server\n"
           "  --installed PKG,PKG   packages the host reports as installed (hidden from the promotions)\n"
           "  --mute                no sound\n"
           "  --safe-top PX         simulate a notch PX pixels high at the top\n"
           "  --log-level LEVEL     debug, info, warn or error\n"
           "  --script FILE         run an automation script (see docs/script-format.md), then exit\n"
           "  --seed N              start the game's random numbers from N (default: 1 headless,\n"
           "                        the time in a window); the log names the seed used\n"
           "  --monkey N            play N random events (touches, drags, back keys, host callbacks),\n"
           "                        then exit; --seed seeds them too\n"
           "  --full-redraw         draw every changed frame whole (windows redraw only what changed)\n"
           "  --check-redraw N      draw every frame by its changes (headless too) and compare every\n"
           "                        N-th with a full redraw; any difference fails the run (status 1)\n"
           "  --help                this text\n"
           "keys: Escape or Backspace = back, B = close the banner\n";
}
