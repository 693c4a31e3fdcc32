#pragma once
// A process and those it started (WebKit's web and network processes), read from /proc.
#include <sys/types.h>

#include <string>
#include <vector>

// The process and every descendant, the process first.
std::vector<pid_t> ProcessFamily(pid_t root);
std::string ProcessName(pid_t pid);
long ResidentKb(pid_t pid);
// User and system time so far, in clock ticks.
long long CpuTicks(pid_t pid);
// Memory that only this process holds and has written (its heap, its own maps), in kB.
long PrivateDirtyKb(pid_t pid);
