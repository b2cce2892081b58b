#include "engine/base/Log.h"

#include "engine/base/Utf8Text.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <vector>

namespace engine::log {

namespace {

std::atomic<Level> currentLevel{Level::Info}; // read by the HTTP worker too
std::mutex sinkMutex;                         // the HTTP worker may log too

void writeStderr(Level lv, const std::string& tag, const std::string& message)
{
    static const char* names[] = {"D", "I", "W", "E"};
    // A failed write (a pipe closed by its reader, a full disk) drops the line; the next one tries again.
    if (std::fprintf(stderr, "%s/%s: %s\n", names[static_cast<int>(lv)], tag.c_str(), message.c_str()) < 0)
        std::clearerr(stderr);
}

Sink& sink()
{
    // Created on first use, so logging also works from constructors of other static objects.
    // Callers hold sinkMutex.
    static Sink s = writeStderr;
    return s;
}

// The message as formatted, or for a longer one its start (whole characters) and a mark saying
// how long it was: one line of a megabyte would drown the log.
std::string format(const char* fmt, va_list args)
{
    char buffer[kLongestLine + 1];
    int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    if (n <= 0) return {};
    const size_t length = static_cast<size_t>(n);
    if (length <= kLongestLine) return std::string(buffer, length);
    char mark[64];
    int markLength = std::snprintf(mark, sizeof mark, "\u2026 [cut: %zu bytes in all]", length);
    std::string_view start(buffer, kLongestLine);
    std::string message(
        start.substr(0, utf8PrefixLength(start, kLongestLine - static_cast<size_t>(markLength))));
    message.append(mark, static_cast<size_t>(markLength));
    return message;
}

void emit(Level lv, const char* tag, const char* fmt, va_list args)
{
    if (lv < currentLevel) return;
    std::string message = format(fmt, args);
    std::lock_guard<std::mutex> lock(sinkMutex);
    sink()(lv, tag ? tag : "", message);
}

} // namespace

// A macro, because va_start must run inside the variadic function itself; it expects parameters
// named tag and fmt.
#define GP_LOG_BODY(lv)                                                                                      \
    va_list args;                                                                                            \
    va_start(args, fmt);                                                                                     \
    emit(lv, tag, fmt, args);                                                                                \
    va_end(args)

void debug(const char* tag, const char* fmt, ...) { GP_LOG_BODY(Level::Debug); }
void info(const char* tag, const char* fmt, ...) { GP_LOG_BODY(Level::Info); }
void warn(const char* tag, const char* fmt, ...) { GP_LOG_BODY(Level::Warn); }
void error(const char* tag, const char* fmt, ...) { GP_LOG_BODY(Level::Error); }

void setLevel(Level lv) { currentLevel = lv; }
Level level() { return currentLevel; }

bool parseLevel(const std::string& text, Level& out)
{
    // Matching is exact and case-sensitive; on no match, out keeps its value.
    static const std::pair<const char*, Level> table[] = {{"debug", Level::Debug},
                                                          {"info", Level::Info},
                                                          {"warn", Level::Warn},
                                                          {"error", Level::Error},
                                                          {"off", Level::Off}};
    for (auto& [name, lv] : table) {
        if (text == name) {
            out = lv;
            return true;
        }
    }
    return false;
}

void setSink(Sink s)
{
    std::lock_guard<std::mutex> lock(sinkMutex);
    // An empty sink would throw on the next line; it means "back to the default".
    sink() = s ? std::move(s) : Sink(writeStderr);
}

void resetSink() { setSink(writeStderr); }

} // namespace engine::log
