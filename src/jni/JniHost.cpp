#include "jni/JniHost.h"

#include "jni/Jvm.h"
#include "jni/ModifiedUtf8.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8Text.h"

using jvm::LocalRef;

namespace {

constexpr const char* kTag = "JNI";
// Class, argument string and result string of a call, with room to spare.
constexpr jint kLocalsPerCall = 4;

std::string describeCall(const std::string& name, const std::string& signature)
{
    return "host method " + name + " " + signature;
}

} // namespace

JniHost::Method JniHost::find(JNIEnv* env, const std::string& name, const std::string& signature) const
{
    jclass owner = env->FindClass(helperClass_.c_str());
    if (!owner) {
        // A failed FindClass or GetStaticMethodID leaves a Java exception pending, and most JNI
        // functions must not be called until it is cleared.
        env->ExceptionClear();
        return {};
    }
    jmethodID id = env->GetStaticMethodID(owner, name.c_str(), signature.c_str());
    if (!id) {
        env->ExceptionClear();
        env->DeleteLocalRef(owner);
        return {};
    }
    return {owner, id};
}

bool JniHost::hasMethod(const std::string& name, const std::string& signature) const
{
    JNIEnv* env = jvm::env();
    if (!env) return false;
    Method m = find(env, name, signature);
    if (!m.owner) return false;
    // Deleted by hand because this may run inside one long native frame, where local references
    // would otherwise last until that frame returns.
    env->DeleteLocalRef(m.owner);
    return true;
}

void JniHost::invokeVoid(const std::string& name, const std::string& signature, const std::string* arg)
{
    JNIEnv* env = jvm::env();
    if (!env || env->EnsureLocalCapacity(kLocalsPerCall) != JNI_OK) {
        if (env) jvm::clearException(env, "no room for local references");
        return;
    }
    Method m = find(env, name, signature);
    if (!m.owner) return;
    LocalRef<jclass> owner(env, m.owner);
    if (arg) {
        // Text from the network may be broken, and a checking VM aborts on broken input.
        LocalRef<jstring> text(env, env->NewStringUTF(mutf8::fromUtf8(engine::repairUtf8(*arg)).c_str()));
        if (!text) {
            jvm::clearException(env, "cannot make the argument of " + describeCall(name, signature));
            return;
        }
        env->CallStaticVoidMethod(owner.get(), m.id, text.get());
    } else {
        env->CallStaticVoidMethod(owner.get(), m.id);
    }
    jvm::clearException(env, describeCall(name, signature) + " threw");
}

std::optional<std::string> JniHost::invokeString(const std::string& name, const std::string& signature)
{
    JNIEnv* env = jvm::env();
    if (!env || env->EnsureLocalCapacity(kLocalsPerCall) != JNI_OK) {
        if (env) jvm::clearException(env, "no room for local references");
        return std::nullopt;
    }
    Method m = find(env, name, signature);
    if (!m.owner) return std::nullopt;
    LocalRef<jclass> owner(env, m.owner);
    LocalRef<jstring> result(env, static_cast<jstring>(env->CallStaticObjectMethod(owner.get(), m.id)));
    // The exception check comes first so that it also runs for a null result; testing the result
    // first would leave the exception pending.
    if (jvm::clearException(env, describeCall(name, signature) + " threw") || !result) return std::nullopt;
    std::optional<std::string> text = jvm::toUtf8(env, result.get());
    if (!text) jvm::clearException(env, "cannot read the answer of " + describeCall(name, signature));
    return text;
}

void JniHost::callExtra(const std::string& name)
{
    // This path skips callVoid() and its lookUp(), so it makes the check itself.
    if (!hasMethod(name, kVoid)) {
        engine::log::info(kTag, "the host has no %s; nothing called", name.c_str());
        return;
    }
    invokeVoid(name, kVoid, nullptr);
}
