#include "platform/flash/RuffleMovieBackend.h"
#include "platform/system/DesktopSystemQueries.h"
#include "platform/ui/GtkDialogBackend.h"
#include "platform/ui/PlatformBackends.h"

PlatformBackends MakeDesktopBackends() {
  PlatformBackends backends;
  backends.Dialogs = std::make_unique<GtkDialogBackend>();
  backends.System = std::make_unique<DesktopSystemQueries>();
  backends.MakeMovie = [] { return std::make_unique<RuffleMovieBackend>(); };
  return backends;
}
