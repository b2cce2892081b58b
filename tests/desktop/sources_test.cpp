// The executable's own pieces live in no library (every src/desktop/*.cpp goes into the program), so
// this test program compiles the ones it checks. main.cpp and the loop stay out.
#include "desktop/CommandLine.cpp"
#include "desktop/NodePath.cpp"
#include "desktop/SceneDump.cpp"
#include "desktop/ScriptParser.cpp"
#include "desktop/ScriptRunner.cpp"
