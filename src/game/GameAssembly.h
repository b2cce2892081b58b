#pragma once

// The composition root: tells the scene manager which view each scene value builds and fills the
// shell's plug-in slots with the features of this build. Called once before the launch by every
// program that runs the game (the desktop program, the tests' shell fixture, the benchmarks).
// Calling it again after a shell reset puts everything back.
void assembleGame();
