#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace engine::log {

enum class Level { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

// Every log line of the engine and the game goes through here, with a tag naming the subsystem.
// A message longer than kLongestLine bytes is cut to that length, ending with a mark that says so.
constexpr size_t kLongestLine = 4096;
void debug(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void info(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void warn(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void error(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

void setLevel(Level level);
Level level();
// Parses "debug", "info", "warn", "error" or "off"; false for anything else.
bool parseLevel(const std::string& text, Level& out);

// Receives every line at or above the level, after formatting. The default writes to stderr.
using Sink = std::function<void(Level, const std::string& tag, const std::string& message)>;
void setSink(Sink sink);
void resetSink();

} // namespace engine::log
