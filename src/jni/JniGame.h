#pragma once

#include <jni.h>

#include <string>
#include <vector>

// The game run by a Java host: a run of the game (GameSession) with the JNI host in place of the
// desktop one.
namespace jnigame {

// Runs the game with the desktop program's command line (no program name) on the calling thread
// and answers its exit status. A second start while one runs answers the usage status at once.
int start(const std::vector<std::string>& args);

// Runs the Java Runnable `task` on the game's thread once `seconds` of the game's time have
// passed: the clock a headless run steps ahead of real time, so a host's delays land on the same
// frame in every run. Asked on the game's thread the time counts from now, from any other thread
// from the game's next frame. Nothing runs without a running game, or if the run ends first.
void afterGameTime(JNIEnv* env, float seconds, jobject task);

// Background and foreground, from any thread: applied on the game's thread before its next frame.
// The latest request wins.
void pause();
void resume();
// Ends the running game after its current frame. Any thread. A quit counts for the run whose
// start has begun, however early it comes (even before the game's first frame); with no start
// begun there is nothing to end, and it is only logged.
void quit();

// Binds every native method of the Java classes to this library's functions, for a program that
// starts the VM itself and links the core in (the tests). A library loaded by the VM needs none.
bool registerNatives(JNIEnv* env);

} // namespace jnigame
