#pragma once

// Begins a run from the state of a new process: drops the running scene, cancels the requests
// still on their way, and ends every singleton of the game (each one registered itself when it was
// made, so none is missed). Called at the start of every run: the desktop program's, the JVM
// library's and the browser's (all through GameSession::start), and each test's and benchmark's.
//
// What outlives it, on purpose: the host's callbacks waiting for the main thread (a host may send
// them before the run starts, and they are for it) and the main thread's queue with the host's
// tasks on the game's clock; the engine's services (HTTP worker, files, settings, audio, the host
// bridge), which each run configures itself; and the counters that tell a finished run's late
// answers from the new run's.
void resetShell();
