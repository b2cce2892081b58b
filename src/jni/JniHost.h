#pragma once

#include "host/HostBridge.h"

#include <jni.h>

#include <optional>
#include <string>

// The host on the Java side: static methods of the host helper class, reached through JNI. Every
// call finds the class and the method again (a host may be swapped or reloaded under us), so a
// missing class, a missing method or one with another signature calls nothing. Java exceptions
// never stay pending: each is cleared and logged, and a getter then answers nothing.
class JniHost : public HostBridge {
public:
    // The host helper class a phone or desktop host provides.
    static constexpr const char* kHelperClass = "com/oxbirch/glimmerparlour/GlimmerHost";

    explicit JniHost(std::string helperClass = kHelperClass) : helperClass_(std::move(helperClass)) {}

    const std::string& helperClass() const { return helperClass_; }

    bool hasMethod(const std::string& name, const std::string& signature) const override;

    // A call outside the table (the desktop window's banner close key): the same lookup rules,
    // and a missing method is only logged.
    void callExtra(const std::string& name);

protected:
    void invokeVoid(const std::string& name, const std::string& signature, const std::string* arg) override;
    std::optional<std::string> invokeString(const std::string& name, const std::string& signature) override;

private:
    struct Method {
        jclass owner = nullptr; // a local reference the caller deletes
        jmethodID id = nullptr;
    };
    // Null owner when the class or the method cannot be found (the Java exception cleared).
    Method find(JNIEnv* env, const std::string& name, const std::string& signature) const;

    std::string helperClass_;
};
