#pragma once

#include <memory>
#include <optional>
#include <string>

// The calls into the host application: static methods of its helper class, found by name and
// signature. Every call looks the method up first; a failed lookup calls nothing and writes one
// debug line, and a getter then answers nullopt so the caller uses its fallback. Main thread only.
class HostBridge {
public:
    static constexpr const char* kVoid = "()V";
    static constexpr const char* kStringArgument = "(Ljava/lang/String;)V";
    static constexpr const char* kStringResult = "()Ljava/lang/String;";

    // The signature the host helper declares for a method, or null for a name it does not have.
    static const char* knownSignature(const std::string& name);

    // The process-wide host: a DesktopHost unless set() installed another one.
    static HostBridge& get();
    // Replaces the process-wide host (not from inside one of its own calls); null goes back to a
    // fresh desktop host on the next get().
    static void set(std::unique_ptr<HostBridge> host);

    virtual ~HostBridge() = default;

    virtual bool hasMethod(const std::string& name, const std::string& signature) const = 0;
    void callVoid(const std::string& name, const std::string& signature);
    void callVoid(const std::string& name, const std::string& signature, std::string arg);
    std::optional<std::string> callString(const std::string& name, const std::string& signature);

protected:
    // Reached only after a successful lookup. `arg` is null for calls without an argument.
    virtual void invokeVoid(const std::string& name, const std::string& signature,
                            const std::string* arg) = 0;
    // nullopt stands for the host answering nothing (a null string).
    virtual std::optional<std::string> invokeString(const std::string& name,
                                                    const std::string& signature) = 0;

private:
    bool lookUp(const std::string& name, const std::string& signature) const;
};
