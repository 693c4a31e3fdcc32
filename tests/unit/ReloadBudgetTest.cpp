// How often the movie comes back after its web process broke.
#include <gtest/gtest.h>

#include "platform/flash/ReloadBudget.h"

TEST(ReloadBudget, AllowsThreeReloadsInAnyMinute) {
  using std::chrono::seconds;
  const struct {
    std::vector<int> at;  // seconds from the start
    std::vector<bool> allowed;
  } cases[] = {
      {{0, 12, 24}, {true, true, true}},
      {{0, 1, 2, 3}, {true, true, true, false}},
      // A refused reload is not counted: a minute after the first, one is free again.
      {{0, 1, 2, 3, 59, 60}, {true, true, true, false, false, true}},
      {{0, 30, 50, 70, 89, 91, 110}, {true, true, true, true, false, true, true}},
      {{0, 60, 120, 180, 240}, {true, true, true, true, true}},
  };
  for (const auto& c : cases) {
    ReloadBudget budget(3, seconds(60));
    const ReloadBudget::Clock::time_point start{};
    std::vector<bool> allowed;
    for (int at : c.at) allowed.push_back(budget.Take(start + seconds(at)));
    EXPECT_EQ(allowed, c.allowed) << ::testing::PrintToString(c.at);
  }
}
