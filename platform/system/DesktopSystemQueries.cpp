#include "platform/system/DesktopSystemQueries.h"

#include <glib.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>

#include "platform/system/FolderInHome.h"

namespace {

constexpr size_t kUserNameCapacity = 24;  // the logon buffer's 25 characters less the zero

const passwd* CurrentUser() { return getpwuid(getuid()); }

AnsiString HomeFolder() {
  const passwd* user = CurrentUser();
  return user && user->pw_dir ? AnsiString(user->pw_dir) : AnsiString(g_get_home_dir());
}

}  // namespace

AnsiString DesktopSystemQueries::ExecutablePath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 ? AnsiString(path, static_cast<size_t>(length)) : AnsiString();
}

AnsiString DesktopSystemQueries::WindowsDirectory() { return HomeFolder() + "/WINDOWS"; }

AnsiString DesktopSystemQueries::UserName() {
  const passwd* user = CurrentUser();
  const AnsiString name = user && user->pw_name ? user->pw_name : "";
  return name.substr(0, kUserNameCapacity);
}

AnsiString DesktopSystemQueries::SpecialFolderPath(int csidl) {
  if (csidl == CSIDL_DESKTOPDIRECTORY) {
    const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
    const AnsiString folder = desktop ? AnsiString(desktop) : HomeFolder() + "/Desktop";
    // A fresh account may have no desktop folder yet; the session would make it at login. The
    // home is glib's, the one the folder's "$HOME" stood for.
    MakeFolderInHome(folder, g_get_home_dir());
    return folder;
  }
  return AnsiString();
}
