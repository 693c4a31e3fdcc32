#include "platform/shell/ShellOpen.h"

#include <glib.h>
#include <spawn.h>

extern char** environ;

void ShellOpen(const AnsiString& target) {
  char program[] = "xdg-open";
  AnsiString argument = target;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return;
  // The opener is never waited for; the main loop reaps it when it ends.
  g_child_watch_add(
      pid, [](GPid child, gint, gpointer) { g_spawn_close_pid(child); }, nullptr);
}
