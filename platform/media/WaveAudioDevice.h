#pragma once
// The wave-audio device under TMediaPlayer: GStreamer in the product, a scripted device in tests.
// Every call is made on the GUI thread; none may block it without bound.
#include <functional>

#include "platform/text/AnsiString.h"

class WaveAudioDevice {
 public:
  // Runs on the GUI thread's main loop when a play or record ends by itself (or fails), never
  // inside the call that started it and never after a Stop, Close, Play or Record cut it short.
  using Finished = std::function<void()>;

  virtual ~WaveAudioDevice() = default;
  // Opens the device on a PCM WAVE file, taking the format from its header, at position 0.
  // Raises EMCIDeviceError with the device's error text.
  virtual void Open(const AnsiString& path) = 0;
  virtual void Close() = 0;
  // The operations below return 0, or the device's error code, which the player keeps.
  virtual int Play(Finished finished) = 0;
  virtual int Record(Finished finished) = 0;
  virtual int Stop() = 0;
  // Writes the whole recording, header and data, in place of the file's former content.
  virtual int Save(const AnsiString& path) = 0;
  // The player's mode numbering (TMPModes); the device is open whenever this is called.
  virtual int Mode() = 0;
  virtual bool CanEject() = 0;
};
