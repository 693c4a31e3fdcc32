#pragma once
// Running one of the test's own tools (xdotool, paplay, ...) to its end.
#include <string>
#include <vector>

// Runs the program found on PATH with these arguments, the first being its name; its exit code,
// or -1 when it could not start or ended through a signal.
int RunProgram(std::vector<std::string> argv);
