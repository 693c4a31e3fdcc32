#pragma once
// How often a broken movie may be loaded again: a few times within a sliding stretch of time.
#include <chrono>
#include <cstddef>
#include <deque>

class ReloadBudget {
 public:
  using Clock = std::chrono::steady_clock;

  ReloadBudget(size_t reloads, Clock::duration window) : reloads_(reloads), window_(window) {}

  // Whether a reload at `now` stays within the budget; one that does is counted.
  bool Take(Clock::time_point now);

 private:
  size_t reloads_;
  Clock::duration window_;
  std::deque<Clock::time_point> taken_;  // the reloads within the window, oldest first
};
