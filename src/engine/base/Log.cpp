#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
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
    static Sink s = writeStderr;
    return s;
}

void emit(Level lv, const char* tag, const char* fmt, va_list args)
{
    if (lv < currentLevel) return;
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string message(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(message.data(), message.size() + 1, fmt, args);
    std::lock_guard<std::mutex> lock(sinkMutex);
    sink()(lv, tag ? tag : "", message);
}

} // namespace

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
