#pragma once
// The class library's media player over one wave-audio device, with its one-shot notice request
// and completion notices delivered later through the GUI thread's main loop.
#include <functional>
#include <memory>

#include "platform/media/WaveAudioDevice.h"
#include "platform/ui/TComponent.h"

enum TMPDeviceTypes { dtAutoSelect, dtWaveAudio };
enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };

class TMediaPlayer : public TComponent {
 public:
  using TNotifyEvent = std::function<void(TObject* sender)>;

  // The device comes from the application's backends.
  explicit TMediaPlayer(TComponent* owner);
  TMediaPlayer(TComponent* owner, std::unique_ptr<WaveAudioDevice> device);
  ~TMediaPlayer() override;

  void Open();
  void Close();
  void Play();
  void StartRecording();
  void Stop();
  void Save();
  void Eject();
  int Mode();
  void SetNotify(bool on);
  bool Notify() const;
  // The error code of the last device operation, kept and not raised.
  int Error() const;

  TMPDeviceTypes DeviceType = dtAutoSelect;
  AnsiString FileName;
  bool AutoRewind = true;
  bool Visible = true;
  TNotifyEvent OnNotify;

 private:
  struct State;
  void PostNotice();
  bool TakeNoticeRequest();
  void RequireDevice() const;
  void CutShortRunning();
  void StartRunning(int (WaveAudioDevice::*start)(WaveAudioDevice::Finished));

  std::shared_ptr<State> state_;  // shared, so that a notice still queued can tell it is gone
};
