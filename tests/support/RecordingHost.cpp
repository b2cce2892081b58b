/*
 * Holds two opposing scripts, answers and absences; scripting a name in one erases it from the
 * other, so the latest setting wins. Both invoke methods append to one ordered list, which
 * callNames() and count() read.
 */
#include "support/RecordingHost.h"

#include <algorithm>

void RecordingHost::setAnswer(const std::string& name, std::string answer)
{
    answers_[name] = std::move(answer);
    missing_.erase(name);
}

void RecordingHost::setMissing(const std::string& name)
{
    missing_.insert(name);
    answers_.erase(name);
}

bool RecordingHost::hasMethod(const std::string& name, const std::string& signature) const
{
    if (missing_.count(name)) return false;
    // A known name is judged by its signature alone; for other names the signature is ignored.
    if (const char* known = knownSignature(name)) return signature == known;
    return answers_.count(name) > 0;
}

std::vector<std::string> RecordingHost::callNames() const
{
    std::vector<std::string> names;
    for (const auto& c : calls_)
        names.push_back(c.name);
    return names;
}

size_t RecordingHost::count(const std::string& name) const
{
    return static_cast<size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.name == name; }));
}

void RecordingHost::invokeVoid(const std::string& name, const std::string& signature, const std::string* arg)
{
    calls_.push_back({name, signature, arg ? std::optional<std::string>(*arg) : std::nullopt});
}

std::optional<std::string> RecordingHost::invokeString(const std::string& name, const std::string& signature)
{
    // Recorded before the lookup, so a call without a scripted answer still counts.
    calls_.push_back({name, signature, std::nullopt});
    auto it = answers_.find(name);
    if (it == answers_.end()) return std::nullopt;
    return it->second;
}
