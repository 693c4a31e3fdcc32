#include "platform/flash/RuffleMovieBackend.h"
#include "platform/media/GstWaveAudioDevice.h"
#include "platform/system/DesktopSystemQueries.h"
#include "platform/ui/GtkDialogBackend.h"
#include "platform/ui/PlatformBackends.h"

PlatformBackends MakeDesktopBackends() {
  RuffleMovieBackend::PrepareWebProcesses();
  PlatformBackends backends;
  backends.Dialogs = std::make_unique<GtkDialogBackend>();
  backends.System = std::make_unique<DesktopSystemQueries>();
  backends.MakeMovie = [] { return std::make_unique<RuffleMovieBackend>(); };
  // The desktop's sound server by name: a missing server must fail, never fall back to silence.
  backends.MakeAudioDevice = [] {
    return std::make_unique<GstWaveAudioDevice>(
        GstAudioElements{.source = "pulsesrc", .sink = "pulsesink"});
  };
  return backends;
}
