#pragma once
// The wave-audio device on GStreamer: records from a source element in the format of the open
// file's header into a spool file, saves header and sound in place of the file, and plays a
// file through a sink element. Every state change is bounded in time.
#include <gst/gst.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/media/WaveAudioDevice.h"
#include "platform/media/WaveFileHeader.h"

class PipelineWorker;
class RecordingSpool;

// The elements, as gst-launch descriptions, chosen when the device is made.
struct GstAudioElements {
  std::string source = "pulsesrc";
  std::string sink = "pulsesink";
  // The longest a state change may hold up the GUI thread.
  std::chrono::milliseconds stateLimit{3000};
};

class GstWaveAudioDevice : public WaveAudioDevice {
 public:
  explicit GstWaveAudioDevice(GstAudioElements elements);
  ~GstWaveAudioDevice() override;

  void Open(const AnsiString& path) override;
  void Close() override;
  int Play(Finished finished) override;
  int Record(Finished finished) override;
  int Stop() override;
  int Save(const AnsiString& path) override;
  int Mode() override;
  bool CanEject() override { return false; }

 private:
  enum class Running { None, Playing, Recording };

  void CheckSoundServer();
  bool MakeSpool();
  void DropSpool();
  int StartRecording(Finished finished);
  int StartPipeline(GstElement* pipeline, Running running, Finished finished);
  bool StartPlayback();
  int StartFailed(bool hung);
  bool EndRunning();
  void OnBusMessage(GstMessage* message);
  static gboolean BusWatch(GstBus* bus, GstMessage* message, gpointer self);
  uint64_t PlaybackPosition();

  GstAudioElements elements_;
  bool open_ = false;
  WaveLayout layout_;      // the sound that the device holds before any new recording
  AnsiString soundFile_;   // the file holding that sound
  uint64_t position_ = 0;  // in bytes of sound
  std::shared_ptr<RecordingSpool> spool_;  // a recording made since the last open or save
  std::unique_ptr<PipelineWorker> worker_;
  Running running_ = Running::None;
  guint busWatch_ = 0;
  Finished finished_;
  int lateError_ = 0;  // a play or record that broke off reports it at the next stop
};
