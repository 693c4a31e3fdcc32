/*
 * Builds file paths in the program's cache folder, making that folder on the way.
 */
#include "platform/system/CacheFolder.h"

#include <glib.h>

namespace {
constexpr char kFolderName[] = "marune";  // the program's name, as WebKit's folders are
}  // namespace

AnsiString HostCacheFile(const AnsiString& name) {
  gchar* folder = g_build_filename(g_get_user_cache_dir(), kFolderName, nullptr);
  g_mkdir_with_parents(folder, 0700);
  gchar* file = g_build_filename(folder, name.c_str(), nullptr);
  // The copy is taken before g_free releases GLib's text.
  const AnsiString path = file;
  g_free(file);
  g_free(folder);
  return path;
}
