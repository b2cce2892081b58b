#pragma once

// Drops the running scene and every shell singleton so the next launch starts fresh, as a new
// process would. For tests and benchmarks that boot the shell many times in one process.
void resetShell();
