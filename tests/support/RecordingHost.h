#pragma once

#include "host/HostBridge.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A host for tests: it answers from a script and writes down every call that reached it, in order.
// Methods of the host helper are present with their declared signatures unless scripted missing;
// a name the helper does not have is present only once it has a scripted answer. A string method
// without a scripted answer answers nothing (nullopt). A failed lookup is not recorded: it called nothing.
class RecordingHost : public HostBridge {
public:
    struct Call {
        std::string name;
        std::string signature;
        std::optional<std::string> argument;
        bool operator==(const Call&) const = default;
    };

    void setAnswer(const std::string& name, std::string answer);
    // The lookup of `name` fails from now on (whatever the signature).
    void setMissing(const std::string& name);

    bool hasMethod(const std::string& name, const std::string& signature) const override;

    const std::vector<Call>& calls() const { return calls_; }
    // The names of the recorded calls, in order.
    std::vector<std::string> callNames() const;
    size_t count(const std::string& name) const;
    // Forgets the recorded calls; the script stays.
    void clear() { calls_.clear(); }

protected:
    void invokeVoid(const std::string& name, const std::string& signature, const std::string* arg) override;
    std::optional<std::string> invokeString(const std::string& name, const std::string& signature) override;

private:
    std::map<std::string, std::string> answers_;
    std::set<std::string> missing_;
    std::vector<Call> calls_;
};
