// The library's surface to Java: JNI_OnLoad, the host classes' native callbacks and the game's
// entry points. Every callback hands its work to the main thread's queue (HostCallbacks), so a
// host may call from any Java thread.

#include "jni/JniGame.h"
#include "jni/Jvm.h"

#include "app/AppDelegate.h"
#include "engine/base/Log.h"
#include "host/HostCallbacks.h"

#include <jni.h>

#include <optional>
#include <string>
#include <vector>

// Pastes together the exported symbol by which the VM finds a native method: Java_, the package,
// the class, then the method. GP_JNI(GlimmerNative, quit) thus ends in GlimmerNative_quit. The
// return type goes in front of the macro. Renaming a Java class or method breaks the binding
// unless the name here follows.
#define GP_JNI(cls, method) JNIEXPORT JNICALL Java_com_oxbirch_glimmerparlour_##cls##_##method

namespace {

constexpr const char* kTag = "JNI";

// Null and unreadable strings both come back empty, so a caller cannot tell them from a string
// that really is empty.
std::string copyString(JNIEnv* env, jstring text)
{
    if (!text) return {};
    std::optional<std::string> out = jvm::toUtf8(env, text);
    if (!out) jvm::clearException(env, "cannot read a string from Java");
    return out.value_or(std::string());
}

std::vector<std::string> copyArguments(JNIEnv* env, jobjectArray args)
{
    std::vector<std::string> out;
    if (!args) return out;
    jsize n = env->GetArrayLength(args);
    for (jsize i = 0; i < n; ++i) {
        // Each element's reference is released before the next is fetched. They would otherwise
        // stay for the whole game, because the native frame of start() lasts that long.
        jvm::LocalRef<jstring> arg(env, static_cast<jstring>(env->GetObjectArrayElement(args, i)));
        // A failed read ends the loop and keeps the arguments gathered so far. A null element is
        // no failure: it becomes an empty argument and the later ones keep their positions.
        if (jvm::clearException(env, "cannot read the arguments")) break;
        out.push_back(copyString(env, arg.get()));
    }
    return out;
}

} // namespace

extern "C" {

// The VM calls this while loading the library. The VM pointer is stored first, so jvm::env() works
// from here on. The answer is the JNI version the library needs, the same one env() asks for.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    jvm::setVm(vm);
    AppDelegate::nativeEntry();
    return JNI_VERSION_1_6;
}

void GP_JNI(ADBannerManager, onBannerSuccess)(JNIEnv*, jclass) { ADBannerManager::onBannerSuccess(); }
void GP_JNI(ADBannerManager, onBannerClose)(JNIEnv*, jclass) { ADBannerManager::onBannerClose(); }

void GP_JNI(ADInterstialManager, onInterstitialSuccess)(JNIEnv*, jclass)
{
    ADInterstialManager::onInterstitialSuccess();
}

void GP_JNI(ADInterstialManager, onInterstitialCloseComplete)(JNIEnv*, jclass)
{
    ADInterstialManager::onInterstitialCloseComplete();
}

// The text is copied here: Java may collect the string as soon as this returns.
void GP_JNI(APPListManager, setAppList)(JNIEnv* env, jclass, jstring text)
{
    APPListManager::setAppList(copyString(env, text));
}

// Blocks the calling Java thread until the game ends, as that thread becomes the game's own. Java
// gets the exit status as an int.
jint GP_JNI(GlimmerNative, start)(JNIEnv* env, jclass, jobjectArray args)
{
    return jnigame::start(copyArguments(env, args));
}

// These only leave a request and return, so Java may continue before the game has acted on it.
void GP_JNI(GlimmerNative, onPause)(JNIEnv*, jclass) { jnigame::pause(); }
void GP_JNI(GlimmerNative, onResume)(JNIEnv*, jclass) { jnigame::resume(); }
void GP_JNI(GlimmerNative, quit)(JNIEnv*, jclass) { jnigame::quit(); }

void GP_JNI(GlimmerNative, afterGameTime)(JNIEnv* env, jclass, jfloat seconds, jobject task)
{
    jnigame::afterGameTime(env, seconds, task);
}

} // extern "C"

namespace jnigame {

namespace {

// One Java class, named with slashes as FindClass expects, and the functions to bind to it.
struct NativeClass {
    const char* name;
    std::vector<JNINativeMethod> methods;
};

// Erases the function's type, because JNINativeMethod holds a plain void*. The compiler therefore
// cannot check a function against the signature string beside it.
void* entry(auto function) { return reinterpret_cast<void*>(function); }

} // namespace

bool registerNatives(JNIEnv* env)
{
    const std::vector<NativeClass> classes = {
        {"com/oxbirch/glimmerparlour/ADBannerManager",
         {{const_cast<char*>("onBannerSuccess"), const_cast<char*>("()V"),
           entry(Java_com_oxbirch_glimmerparlour_ADBannerManager_onBannerSuccess)},
          {const_cast<char*>("onBannerClose"), const_cast<char*>("()V"),
           entry(Java_com_oxbirch_glimmerparlour_ADBannerManager_onBannerClose)}}},
        {"com/oxbirch/glimmerparlour/ADInterstialManager",
         {{const_cast<char*>("onInterstitialSuccess"), const_cast<char*>("()V"),
           entry(Java_com_oxbirch_glimmerparlour_ADInterstialManager_onInterstitialSuccess)},
          {const_cast<char*>("onInterstitialCloseComplete"), const_cast<char*>("()V"),
           entry(Java_com_oxbirch_glimmerparlour_ADInterstialManager_onInterstitialCloseComplete)}}},
        {"com/oxbirch/glimmerparlour/APPListManager",
         {{const_cast<char*>("setAppList"), const_cast<char*>("(Ljava/lang/String;)V"),
           entry(Java_com_oxbirch_glimmerparlour_APPListManager_setAppList)}}},
        {"com/oxbirch/glimmerparlour/GlimmerNative",
         {{const_cast<char*>("start"), const_cast<char*>("([Ljava/lang/String;)I"),
           entry(Java_com_oxbirch_glimmerparlour_GlimmerNative_start)},
          {const_cast<char*>("onPause"), const_cast<char*>("()V"),
           entry(Java_com_oxbirch_glimmerparlour_GlimmerNative_onPause)},
          {const_cast<char*>("onResume"), const_cast<char*>("()V"),
           entry(Java_com_oxbirch_glimmerparlour_GlimmerNative_onResume)},
          {const_cast<char*>("quit"), const_cast<char*>("()V"),
           entry(Java_com_oxbirch_glimmerparlour_GlimmerNative_quit)},
          {const_cast<char*>("afterGameTime"), const_cast<char*>("(FLjava/lang/Runnable;)V"),
           entry(Java_com_oxbirch_glimmerparlour_GlimmerNative_afterGameTime)}}},
    };
    bool ok = true;
    for (const NativeClass& c : classes) {
        jvm::LocalRef<jclass> cls(env, env->FindClass(c.name));
        if (!cls ||
            env->RegisterNatives(cls.get(), c.methods.data(), static_cast<jint>(c.methods.size())) != 0) {
            jvm::clearException(env, std::string("cannot bind the natives of ") + c.name);
            ok = false;
        }
    }
    if (ok) engine::log::debug(kTag, "natives bound");
    return ok;
}

} // namespace jnigame
