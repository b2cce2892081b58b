// Compiled on its own by the Layers.* tests (cmake/Tests.cmake) with one library's include roots,
// the ones that library's own files get: the header GP_PROBE_HEADER names compiles when the library
// may include it and is not found when it may not.
#include GP_PROBE_HEADER
