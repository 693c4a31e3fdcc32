#pragma once
// The real components behind the platform layer, handed to the application object before the
// window is created; tests hand in their own.
#include <functional>
#include <memory>

#include "platform/flash/MovieBackend.h"
#include "platform/media/WaveAudioDevice.h"
#include "platform/system/SystemQueries.h"
#include "platform/ui/DialogBackend.h"

struct PlatformBackends {
  std::unique_ptr<DialogBackend> Dialogs;
  std::unique_ptr<SystemQueries> System;
  std::function<std::unique_ptr<MovieBackend>()> MakeMovie;
  std::function<std::unique_ptr<WaveAudioDevice>()> MakeAudioDevice;
};

// The desktop's components: GTK dialogs, the Ruffle web view, GStreamer, XDG folders.
PlatformBackends MakeDesktopBackends();
