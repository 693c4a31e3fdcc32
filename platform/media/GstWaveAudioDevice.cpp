/*
 * Plays, records and saves one wave file through GStreamer pipelines, with the sound held in two
 * parts: the file's data, up to layout_.dataSize, and after it the spool of a recording not yet
 * saved. Record and Play build a pipeline and give it to a PipelineWorker, which bounds how long a
 * state change may take. The end comes through the bus watch to OnBusMessage, or earlier through
 * Stop or Close; these paths meet in EndRunning, which has to run before a new pipeline starts.
 * Save joins the two parts into one file. position_ counts bytes of sound data, and the
 * recording's streaming thread is given the spool, not the device.
 */
#include "platform/media/GstWaveAudioDevice.h"

#include <fcntl.h>
#include <gst/app/gstappsink.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <system_error>
#include <utility>

#include "platform/errors/Exceptions.h"
#include "platform/media/DeviceErrors.h"
#include "platform/media/PipelineWorker.h"
#include "platform/media/RecordingSpool.h"
#include "platform/media/TMediaPlayer.h"
#include "platform/media/WaveFileSave.h"
#include "platform/text/StringRoutines.h"

namespace {

// Lets a unique_ptr give back one GStreamer reference instead of calling delete; the object lives
// on while others hold references.
struct UnrefObject {
  void operator()(gpointer object) const { gst_object_unref(object); }
};
using ElementRef = std::unique_ptr<GstElement, UnrefObject>;

// An open file descriptor, closed with the object.
class FileDescriptor {
 public:
  // A negative descriptor from a failed open is accepted and never closed, so callers test Get()
  // themselves.
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same number twice, the second time perhaps after another open had been
  // given it.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Opened without waiting, so that a FIFO of that name is refused rather than waited on.
WaveLayout ReadWaveFile(const AnsiString& path) {
  // O_NONBLOCK makes no difference to reading a regular file, and other kinds are turned away
  // below.
  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info;
  if (file.Get() < 0 || fstat(file.Get(), &info) != 0)
    throw EMCIDeviceError(
        Format("Cannot open the wave file %s: %s", path.c_str(), strerror(errno)));
  if (!S_ISREG(info.st_mode))
    throw EMCIDeviceError(Format("Cannot open the wave file %s: it is not a file", path.c_str()));
  try {
    return ReadWaveLayout(
        [&](uint64_t offset, void* into, size_t size) {
          // pread leaves the file offset alone, so the parser may ask for any place in any order.
          // A failed read is reported as zero bytes, just like the end of the file.
          const ssize_t n = pread(file.Get(), into, size, off_t(offset));
          return n < 0 ? size_t{0} : size_t(n);
        },
        uint64_t(info.st_size));
  } catch (const WaveHeaderError& e) {
    // Header faults leave here as the same exception type as a failed open, so Open's callers have
    // one kind to catch for a bad file.
    throw EMCIDeviceError(
        Format("The file %s cannot be used by the wave-audio device: %s", path.c_str(), e.what()));
  }
}

// The first error the pipeline posted, in words, or `otherwise`.
std::string PostedError(GstElement* pipeline, const char* otherwise) {
  GstBus* bus = gst_element_get_bus(pipeline);
  // Does not wait: an error not yet posted gives `otherwise`. Messages queued before the error are
  // discarded by the filter.
  GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
  gst_object_unref(bus);
  if (!message) return otherwise;
  GError* error = nullptr;
  gst_message_parse_error(message, &error, nullptr);
  std::string text = error ? error->message : otherwise;
  g_clear_error(&error);
  gst_message_unref(message);
  return text;
}

// Returns null on failure, with the reason in `failure` unless that is null.
ElementRef Launch(const std::string& description, std::string* failure) {
  GError* error = nullptr;
  // With the fatal flag a missing element fails here rather than leaving a partly built pipeline
  // that would fail later for a less clear reason.
  GstElement* pipeline =
      gst_parse_launch_full(description.c_str(), nullptr, GST_PARSE_FLAG_FATAL_ERRORS, &error);
  if (error) {
    if (failure) *failure = error->message;
    g_clear_error(&error);
    if (pipeline) gst_object_unref(pipeline);
    return nullptr;
  }
  return ElementRef(pipeline);
}

GstElement* Child(GstElement* pipeline, const char* name) {
  return gst_bin_get_by_name(GST_BIN(pipeline), name);  // a new reference
}

// WAVE keeps 8-bit samples unsigned and wider ones signed, low byte first. A width not listed here
// is treated as 16 bits.
const char* SampleFormat(uint16_t bits) {
  switch (bits) {
    case 8:
      return "U8";
    case 24:
      return "S24LE";
    case 32:
      return "S32LE";
    default:
      return "S16LE";
  }
}

// The caller owns the returned caps and must unref them. For 44100 Hz, 16-bit stereo they read
// S16LE, rate 44100, channels 2, interleaved.
GstCaps* CapsOf(const WaveFormat& format) {
  return gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, SampleFormat(format.bits),
                             "rate", G_TYPE_INT, int(format.rate), "channels", G_TYPE_INT,
                             int(format.channels), "layout", G_TYPE_STRING, "interleaved", nullptr);
}

// What the appsink's streaming thread may touch: the spool, for one recording run.
struct SpoolFeed {
  // A share of its own, so the spool outlives the device's reference if a pipeline that is slow to
  // stop still delivers samples.
  std::shared_ptr<RecordingSpool> spool;
  // The number Unseal returned for this recording, handed back with each Append to say which
  // recording the bytes belong to.
  uint64_t run;
};

// Runs on the pipeline's streaming thread, so it must not reach for the device's members, which
// the main thread changes without a lock.
GstFlowReturn OnNewSample(GstAppSink* sink, gpointer data) {
  const auto& feed = *static_cast<SpoolFeed*>(data);
  GstSample* sample = gst_app_sink_pull_sample(sink);
  // No sample means that the sink has ended or is being stopped.
  if (!sample) return GST_FLOW_EOS;
  bool kept = true;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstMapInfo map;
  if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    kept = feed.spool->Append(feed.run, map.data, map.size);
    gst_buffer_unmap(buffer, &map);
  }
  gst_sample_unref(sample);
  // The flow error makes the source post an error on the bus, which then reaches OnBusMessage as a
  // broken-off recording.
  return kept ? GST_FLOW_OK : GST_FLOW_ERROR;  // a full disk ends the recording
}

void FeedSpool(GstElement* pipeline, const std::shared_ptr<RecordingSpool>& spool) {
  GstElement* sink = Child(pipeline, "capture");
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = OnNewSample;
  // The feed belongs to the appsink from here on, and the lambda deletes it when the sink lets go
  // of its callbacks.
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new SpoolFeed{spool, spool->Unseal()},
                             [](gpointer data) { delete static_cast<SpoolFeed*>(data); });
  gst_object_unref(sink);
}

}  // namespace

GstWaveAudioDevice::GstWaveAudioDevice(GstAudioElements elements) : elements_(std::move(elements)) {
  // GStreamer allows repeated initialization, so several devices may each do this.
  gst_init(nullptr, nullptr);
}

// The bus watch holds a bare pointer to this object, so it must be gone before the members are.
GstWaveAudioDevice::~GstWaveAudioDevice() { Close(); }

void GstWaveAudioDevice::Open(const AnsiString& path) {
  // The old sound is closed before the new one is examined. If either check below throws, the
  // device stays closed and Mode reports mpNotReady.
  Close();
  const WaveLayout layout = ReadWaveFile(path);
  CheckSoundServer();
  layout_ = layout;
  soundFile_ = path;
  position_ = 0;
  open_ = true;
}

// Both elements are brought to READY, where a sound server's elements connect to it, so that a
// missing or hung server fails the open rather than a later record or play.
void GstWaveAudioDevice::CheckSoundServer() {
  std::string failure;
  ElementRef probe =
      Launch(elements_.source + " ! fakesink  audiotestsrc ! " + elements_.sink, &failure);
  if (!probe) throw EMCIDeviceError("The sound device cannot be made: " + failure);
  GstElement* pipeline = probe.get();
  // The worker takes over a reference, so it gets one of its own; `probe` keeps the pipeline alive
  // for PostedError below.
  PipelineWorker worker(GST_ELEMENT(gst_object_ref(pipeline)), elements_.stateLimit);
  if (worker.SetState(GST_STATE_READY)) return;
  if (worker.Hung())
    throw EMCIDeviceError(Format("The sound server did not answer within %lld ms",
                                 static_cast<long long>(elements_.stateLimit.count())));
  throw EMCIDeviceError("The sound device cannot be used: " +
                        PostedError(pipeline, "its elements refused to start"));
}

void GstWaveAudioDevice::Close() {
  // The run ends before the spool is dropped, because EndRunning seals the spool and reads its
  // size. A recording that was not saved is lost here.
  EndRunning();
  DropSpool();
  lateError_ = 0;
  open_ = false;
}

int GstWaveAudioDevice::Record(Finished finished) {
  EndRunning();
  // Kept because MakeSpool shortens the sound. With 100000 bytes and the position at 40000,
  // dataSize becomes 40000; if the pipeline then fails to start with the new spool still empty,
  // 100000 is put back.
  const uint64_t soundBefore = layout_.dataSize;
  // A spool left by an earlier record is used again, so the new recording continues it instead of
  // starting at position_.
  if (!spool_ && !MakeSpool()) return kDeviceCannotStart;
  const int error = StartRecording(std::move(finished));
  if (error != 0 && spool_->Size() == 0) {  // nothing was recorded: the sound stays as it was
    DropSpool();
    layout_.dataSize = soundBefore;
  }
  return error;
}

// A recording replaces the sound from the current position on.
bool GstWaveAudioDevice::MakeSpool() {
  layout_.dataSize = std::min(layout_.dataSize, position_);
  // The spool may take what the kept sound leaves of the largest data size, rounded down to whole
  // blocks so that reaching the limit does not split one. With 10 bytes left and blocks of 4, it
  // gets 10 - 2 = 8.
  const uint64_t room = kMaxWaveDataSize - layout_.dataSize;
  try {
    spool_ = std::make_shared<RecordingSpool>(ExtractFilePath(soundFile_),
                                              room - room % layout_.format.BlockAlign());
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

int GstWaveAudioDevice::StartRecording(Finished finished) {
  // The input is converted to the file's own format, so the recorded bytes can follow the old ones
  // unchanged. sync=false takes samples as they arrive instead of holding them for the clock.
  ElementRef pipeline = Launch(elements_.source +
                                   " ! audioconvert ! audioresample ! capsfilter name=format"
                                   " ! appsink name=capture sync=false",
                               nullptr);
  if (!pipeline) return kDeviceCannotStart;
  GstElement* format = Child(pipeline.get(), "format");
  GstCaps* caps = CapsOf(layout_.format);
  g_object_set(format, "caps", caps, nullptr);
  gst_caps_unref(caps);
  gst_object_unref(format);
  // The callbacks must be in place before the pipeline starts, or the first samples would not
  // reach the spool.
  FeedSpool(pipeline.get(), spool_);
  return StartPipeline(pipeline.release(), Running::Recording, std::move(finished));
}

int GstWaveAudioDevice::Play(Finished finished) {
  EndRunning();
  // The pipeline reads just the file on disk, so it could not play the spool. A recording in
  // progress has already been ended above and stays unsaved.
  if (spool_) return kDeviceUnsavedRecording;
  ElementRef pipeline = Launch(
      "filesrc name=file ! wavparse ! audioconvert ! audioresample ! " + elements_.sink, nullptr);
  if (!pipeline) return kDeviceCannotStart;
  GstElement* file = Child(pipeline.get(), "file");
  // Set as a property, not written into the description, where spaces, quotes or exclamation marks
  // in the path would be parsed as pipeline syntax.
  g_object_set(file, "location", soundFile_.c_str(), nullptr);
  gst_object_unref(file);
  return StartPipeline(pipeline.release(), Running::Playing, std::move(finished));
}

// Takes over the pipeline. Its end comes later through the bus watch on the main context.
int GstWaveAudioDevice::StartPipeline(GstElement* pipeline, Running running, Finished finished) {
  worker_ = std::make_unique<PipelineWorker>(pipeline, elements_.stateLimit);
  GstBus* bus = gst_element_get_bus(pipeline);
  busWatch_ = gst_bus_add_watch(bus, BusWatch, this);
  gst_object_unref(bus);
  // Set before the start is tried: should it fail, EndRunning must know that this was a recording
  // in order to seal the spool.
  running_ = running;
  const bool started =
      running == Running::Playing ? StartPlayback() : worker_->SetState(GST_STATE_PLAYING);
  // Hung() is read before StartFailed runs, since EndRunning destroys the worker.
  if (!started) return StartFailed(worker_->Hung());
  // Stored only once the start has succeeded, so a failed start is told by the returned code and
  // not by the callback as well.
  finished_ = std::move(finished);
  return 0;
}

// From the start a play needs only PLAYING; from elsewhere it prerolls and seeks first.
bool GstWaveAudioDevice::StartPlayback() {
  if (position_ == 0) return worker_->SetState(GST_STATE_PLAYING);
  if (!worker_->SetState(GST_STATE_PAUSED)) return false;
  // Bytes become nanoseconds. At 176400 bytes a second, position 88200 gives 500000000, half a
  // second.
  const gint64 at =
      gint64(gst_util_uint64_scale(position_, GST_SECOND, layout_.format.BytesPerSecond()));
  const bool sought = worker_->Run([at](GstElement* pipeline) {
    // The flush throws away what was prerolled from the start of the file, and the accurate flag
    // asks for the exact place rather than a convenient one nearby.
    return gst_element_seek_simple(pipeline, GST_FORMAT_TIME,
                                   GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), at);
  });
  return sought && worker_->SetState(GST_STATE_PLAYING);
}

int GstWaveAudioDevice::StartFailed(bool hung) {
  EndRunning();
  return hung ? kDeviceNotAnswering : kDeviceCannotStart;
}

int GstWaveAudioDevice::Stop() {
  // With nothing running, this hands over the error of a run that broke off by itself, and clears
  // it so that it is told once.
  if (running_ == Running::None) return std::exchange(lateError_, 0);
  // The pipeline has to be asked while it still exists. A recording needs no question, as
  // EndRunning works out its position from the spool.
  if (running_ == Running::Playing) position_ = PlaybackPosition();
  return EndRunning() ? 0 : kDeviceNotAnswering;
}

uint64_t GstWaveAudioDevice::PlaybackPosition() {
  // On the heap and shared with the lambda, because a local would be gone if Run returned at its
  // time limit before the query did.
  auto at = std::make_shared<gint64>(-1);
  const bool known = worker_->Run([at](GstElement* pipeline) {
    return gst_element_query_position(pipeline, GST_FORMAT_TIME, at.get()) && *at >= 0;
  });
  if (!known) return position_;  // a hung query may still write its own copy later
  const uint64_t block = layout_.format.BlockAlign();
  // The division rounds down and the result is cut to a whole block. At 176400 bytes a second with
  // blocks of 4, 333333333 ns gives 58799 bytes, then 58796. The minimum keeps a clock that ran
  // past the end within the sound.
  const uint64_t bytes =
      gst_util_uint64_scale(uint64_t(*at), layout_.format.BytesPerSecond(), GST_SECOND);
  return std::min(bytes - bytes % block, layout_.dataSize);
}

// Ends a play or record without telling anyone: the caller cut it short or it has told already.
// False when the pipeline did not stop within the limit; it is left to stop by itself.
bool GstWaveAudioDevice::EndRunning() {
  // Removed first, so that no message of this run can arrive once its state is gone. The zero left
  // behind keeps a second call from removing the same source again.
  if (busWatch_ != 0) g_source_remove(std::exchange(busWatch_, 0));
  if (running_ == Running::Recording && spool_) {
    // Sealed before its size is read, so that the position matches what the recording ends with:
    // 40000 bytes kept and 17640 recorded put it at 57640.
    spool_->Seal();
    position_ = layout_.dataSize + spool_->Size();
  }
  // Having no worker counts as stopped, so calling this while idle succeeds.
  const bool stopped = !worker_ || worker_->Finish();
  worker_.reset();
  running_ = Running::None;
  finished_ = nullptr;
  return stopped;
}

gboolean GstWaveAudioDevice::BusWatch(GstBus*, GstMessage* message, gpointer self) {
  static_cast<GstWaveAudioDevice*>(self)->OnBusMessage(message);
  // Continuing is harmless even when the message ended the run, since EndRunning has then already
  // removed the source.
  return G_SOURCE_CONTINUE;
}

void GstWaveAudioDevice::OnBusMessage(GstMessage* message) {
  const GstMessageType type = GST_MESSAGE_TYPE(message);
  if (type != GST_MESSAGE_EOS && type != GST_MESSAGE_ERROR) return;
  // Kept for the next Stop, because the callback carries no error code.
  if (type == GST_MESSAGE_ERROR) lateError_ = kDeviceStreamFailed;
  if (running_ == Running::Playing)
    position_ = type == GST_MESSAGE_EOS ? layout_.dataSize : PlaybackPosition();
  // Moved out first, because EndRunning clears finished_.
  Finished finished = std::move(finished_);
  EndRunning();
  // Comes last, when the device is already idle, so the callback may start another play or record;
  // nothing here touches the device afterwards.
  if (finished) finished();
}

int GstWaveAudioDevice::Save(const AnsiString& path) {
  const FileDescriptor sound(open(soundFile_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  // A sound file that cannot be opened matters only if some of its data is kept. With dataSize 0
  // the first segment is empty and its descriptor may be -1.
  if (sound.Get() < 0 && layout_.dataSize > 0) return kDeviceNotSaved;
  std::vector<SoundSegment> segments{{sound.Get(), layout_.dataOffset, layout_.dataSize}};
  // The spool comes second because the recording follows the kept sound. Its size is taken now, so
  // a save during a recording covers what had been recorded by this moment.
  if (spool_) segments.push_back({spool_->Fd(), 0, spool_->Size()});
  if (!SaveWaveFile(path, layout_.format, segments)) return kDeviceNotSaved;
  // Read before DropSpool below takes the spool away.
  const bool cut = spool_ && spool_->WriteFailed();
  // While recording goes on, the save is only a snapshot: the spool is still being filled, so the
  // device keeps its old file and spool. Otherwise the saved file becomes the sound and Play is
  // possible again.
  if (running_ != Running::Recording) {
    layout_.dataOffset = 44;
    // Both parts now lie in one file, so 40000 kept and 17640 recorded bytes become a dataSize of
    // 57640.
    layout_.dataSize = segments[0].size + (spool_ ? segments[1].size : 0);
    soundFile_ = path;
    DropSpool();
  }
  return cut ? kDeviceRecordingCut : 0;
}

void GstWaveAudioDevice::DropSpool() {
  // Releasing the pointer alone might not end the spool, since a pipeline that has not stopped yet
  // can hold a share through its SpoolFeed.
  if (spool_) spool_->Discard();
  spool_.reset();
}

int GstWaveAudioDevice::Mode() {
  // Checked first, because running_ is also None on a closed device, which would otherwise report
  // mpStopped.
  if (!open_) return mpNotReady;
  switch (running_) {
    case Running::Playing:
      return mpPlaying;
    case Running::Recording:
      return mpRecording;
    default:
      return mpStopped;
  }
}
