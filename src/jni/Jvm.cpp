/*
 * Gives native code its way into the Java VM. setVm() stores the process's VM, and env() asks it
 * for the calling thread's environment, attaching the thread if necessary. clearException() and
 * toUtf8() work on an environment obtained that way, and describe() uses toUtf8() to word the
 * logged exception.
 */
#include "jni/Jvm.h"

#include "jni/ModifiedUtf8.h"

#include "engine/base/Log.h"

#include <atomic>

namespace jvm {

namespace {

constexpr const char* kTag = "JNI";

// Atomic because the thread that stores it need not be the one that reads it.
std::atomic<JavaVM*> theVm{nullptr};

// Detaches the thread from the VM when the thread ends, if this code attached it.
struct Attachment {
    JavaVM* attachedTo = nullptr;
    ~Attachment()
    {
        if (attachedTo) attachedTo->DetachCurrentThread();
    }
};

thread_local Attachment attachment;

// Expects no exception pending, as it calls into Java itself. Each failing step clears its own
// exception and returns a fixed text.
std::string describe(JNIEnv* env, jthrowable error)
{
    LocalRef<jclass> throwable(env, env->FindClass("java/lang/Throwable"));
    if (!throwable) {
        env->ExceptionClear();
        return "(unknown exception)";
    }
    jmethodID toString = env->GetMethodID(throwable.get(), "toString", "()Ljava/lang/String;");
    if (!toString) {
        env->ExceptionClear();
        return "(unknown exception)";
    }
    LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(error, toString)));
    if (env->ExceptionCheck() || !text) {
        env->ExceptionClear();
        return "(exception without text)";
    }
    std::optional<std::string> out = toUtf8(env, text.get());
    if (!out) {
        env->ExceptionClear();
        return "(exception text unreadable)";
    }
    return *out;
}

} // namespace

void setVm(JavaVM* vm) { theVm = vm; }

JavaVM* vm() { return theVm; }

JNIEnv* env()
{
    JavaVM* vm = theVm;
    if (!vm) {
        engine::log::warn(kTag, "no Java VM: the library was not loaded by one");
        return nullptr;
    }
    void* found = nullptr;
    jint status = vm->GetEnv(&found, JNI_VERSION_1_6);
    if (status == JNI_OK) return static_cast<JNIEnv*>(found);
    // Only a detached thread can be helped by attaching; another status, such as an unsupported
    // version, is final.
    if (status != JNI_EDETACHED) {
        engine::log::warn(kTag, "the Java VM refused an environment (status %d)", static_cast<int>(status));
        return nullptr;
    }
    // A daemon thread does not hold up the VM's shutdown.
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("GlimmerParlour game"), nullptr};
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&attached), &args) != JNI_OK) {
        engine::log::warn(kTag, "cannot attach this thread to the Java VM");
        return nullptr;
    }
    // Set only for threads attached here, so a thread Java already owns is never detached by this
    // code.
    attachment.attachedTo = vm;
    engine::log::debug(kTag, "thread attached to the Java VM");
    return attached;
}

std::optional<std::string> toUtf8(JNIEnv* env, jstring text)
{
    if (!text) return std::nullopt;
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return std::nullopt;
    // Copied before the release, after which `chars` is invalid.
    std::string out = mutf8::toUtf8(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

bool clearException(JNIEnv* env, const std::string& what)
{
    if (!env->ExceptionCheck()) return false;
    // The order matters: the exception object must be fetched before clearing drops it, and
    // cleared before describe() calls Java methods.
    LocalRef<jthrowable> error(env, env->ExceptionOccurred());
    env->ExceptionClear();
    engine::log::warn(kTag, "%s: %s", what.c_str(), describe(env, error.get()).c_str());
    return true;
}

} // namespace jvm
