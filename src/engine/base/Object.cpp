/*
 * Counts live objects through the Counter member that each Object constructs and destroys.
 */
#include "engine/base/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int64_t> live{0};
}

Object::Counter::Counter() { ++live; }
Object::Counter::~Counter() { --live; }

int64_t Object::liveCount() { return live.load(); }

} // namespace engine
