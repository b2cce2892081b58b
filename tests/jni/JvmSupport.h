#pragma once

// One Java VM for the test process, made the way a host application's VM would load the library:
// the library's natives bound, its VM kept, -Xcheck:jni on. Everything the VM prints goes through
// a hook, so a test can see whether the checks complained.

#include "jni/JniGame.h"
#include "jni/Jvm.h"

#include <jni.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace jvmtest {

inline std::mutex& outputMutex()
{
    static std::mutex m;
    return m;
}

inline std::string& output()
{
    static std::string text;
    return text;
}

inline jint JNICALL printHook(FILE* stream, const char* format, va_list args)
{
    char buffer[4096];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n > 0) {
        std::lock_guard<std::mutex> lock(outputMutex());
        output() += buffer;
    }
    std::fputs(buffer, stream ? stream : stderr);
    return n;
}

// What the VM printed so far.
inline std::string vmOutput()
{
    std::lock_guard<std::mutex> lock(outputMutex());
    return output();
}

// Binds natives the test itself provides; called once after the library's natives are bound.
using ExtraNatives = void (*)(JNIEnv*);

inline JNIEnv* vmEnv(ExtraNatives extra = nullptr)
{
    static JNIEnv* env = [extra] {
        std::string classPath = std::string("-Djava.class.path=") + GP_JAVA_CLASSPATH;
        // No performance-data file: the VM lives until the process ends and would leave its file in
        // /tmp/hsperfdata_<user>.
        JavaVMOption options[4] = {};
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        options[2].optionString = const_cast<char*>("vfprintf");
        options[2].extraInfo = reinterpret_cast<void*>(printHook);
        options[3].optionString = const_cast<char*>("-XX:-UsePerfData");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 4;
        args.options = options;
        JavaVM* vm = nullptr;
        JNIEnv* made = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&made), &args) != JNI_OK)
            return static_cast<JNIEnv*>(nullptr);
        jvm::setVm(vm);
        if (!jnigame::registerNatives(made)) return static_cast<JNIEnv*>(nullptr);
        if (extra) extra(made);
        return made;
    }();
    return env;
}

// A static method of the test's Java probe.
inline jmethodID probeMethod(JNIEnv* env, jclass& cls, const char* name, const char* signature)
{
    cls = env->FindClass("com/oxbirch/glimmerparlour/tests/Probe");
    if (!cls) return nullptr;
    return env->GetStaticMethodID(cls, name, signature);
}

} // namespace jvmtest
