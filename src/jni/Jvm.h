#pragma once

#include <jni.h>

#include <optional>
#include <string>

// The process's Java VM and the JNI environment of the calling thread.
namespace jvm {

// Kept by JNI_OnLoad (or by a program that created the VM itself).
void setVm(JavaVM* vm);
JavaVM* vm();

// The calling thread's environment. A thread the VM does not know yet is attached once, as a
// daemon, and detached when the thread ends. Null without a VM or when attaching fails (logged).
JNIEnv* env();

// Clears a pending Java exception, writing one line with `what` and the exception's text. Returns
// whether one was pending.
bool clearException(JNIEnv* env, const std::string& what);

// The text of a Java string in UTF-8 (JNI hands it out in modified UTF-8). Nothing for a null
// string or one whose characters cannot be had; an exception that leaves pending is the caller's
// to clear, in its own words.
std::optional<std::string> toUtf8(JNIEnv* env, jstring text);

// A local reference deleted when it goes out of scope, so a long native frame (the game's run
// inside start()) does not pile them up.
template <class T> class LocalRef {
public:
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef()
    {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    T ref_;
};

} // namespace jvm
