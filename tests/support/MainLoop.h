#pragma once
// Running the GUI thread's main loop in tests that have no application object.
#include <functional>

// Runs the default main context until `done` holds or `timeoutMs` have passed; whether it holds.
bool RunMainLoopUntil(const std::function<bool()>& done, int timeoutMs = 10000);
// Runs the main context for that long, handling whatever arrives.
void RunMainLoopFor(int milliseconds);
// Runs `work` once, the next time the main context handles what is pending.
void RunWhenIdle(std::function<void()> work);
