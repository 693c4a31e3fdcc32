/*
 * Drives GLib's default main context until a condition holds or time runs out, and posts work to
 * it. The condition is tested before the first iteration, so one that holds already returns
 * without handling events.
 */
#include "tests/support/MainLoop.h"

#include <glib.h>

bool RunMainLoopUntil(const std::function<bool()>& done, int timeoutMs) {
  const gint64 deadline = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
  // A tick wakes the blocking iteration, so that conditions set by other threads are seen.
  const guint tick = g_timeout_add(
      5, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool held = done();
  while (!held && g_get_monotonic_time() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    held = done();
  }
  g_source_remove(tick);
  return held;
}

void RunMainLoopFor(int milliseconds) {
  RunMainLoopUntil([] { return false; }, milliseconds);
}

void RunWhenIdle(std::function<void()> work) {
  // The copy on the heap outlives this call; the source's destroy callback deletes it after the
  // single run.
  auto* posted = new std::function<void()>(std::move(work));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      posted, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}
