#include "engine/base/Singletons.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Never destroyed: the instances are ended by reset() only, never by the process's exit, where
// the order of static destruction would be anyone's guess.
std::vector<Singletons::Drop>& filled()
{
    static auto* drops = new std::vector<Singletons::Drop>();
    return *drops;
}

} // namespace

void Singletons::added(Drop drop) { filled().push_back(drop); }

void Singletons::removed(Drop drop)
{
    std::vector<Drop>& drops = filled();
    auto it = std::find(drops.rbegin(), drops.rend(), drop);
    if (it != drops.rend()) drops.erase(std::next(it).base());
}

void Singletons::reset()
{
    std::vector<Drop>& drops = filled();
    while (!drops.empty()) {
        Drop drop = drops.back();
        drops.pop_back();
        drop();
    }
}

size_t Singletons::count() { return filled().size(); }

} // namespace engine
