#pragma once
// Running the GLib main loop in a test until something has happened.
#include <functional>

// Iterates the default main context until `done` holds or the time is up; returns whether it
// holds.
bool RunMainLoopUntil(const std::function<bool()>& done, int timeoutMs);
