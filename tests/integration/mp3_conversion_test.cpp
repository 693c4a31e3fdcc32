// A saved recording converted by the course's real converter (Debian's lame) into an MP3 that
// GStreamer decodes.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/media/GstWaveAudioDevice.h"
#include "tests/support/HostFixture.h"
#include "tests/support/ScriptedAudioDevice.h"
#include "voice/WaveHeader.h"

namespace {

constexpr int kRate = 44100;

// Overwrites four existing bytes, lowest first, so the string must already reach offset + 3: 88200
// (0x15888) becomes 88 58 01 00.
void PutInt32(std::string& bytes, int offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// One second of a 440 Hz tone in the recording format.
std::string ToneWave(int samples) {
  const WaveHeaderBytes header = MakeWaveHeader(1, 16, kRate);
  std::string wave(header.begin(), header.end());
  for (int i = 0; i < samples; ++i) {
    const auto sample = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / kRate));
    wave += static_cast<char>(sample & 0xFF);
    wave += static_cast<char>((sample >> 8) & 0xFF);
  }
  // The sizes go in last, once the sample bytes can be counted. The RIFF size leaves out the first
  // 8 bytes of the file: with a 44-byte header, 44100 samples make 88244 bytes in all, so 88236
  // goes here and 88200 into the data size.
  PutInt32(wave, 4, static_cast<uint32_t>(wave.size() - 8));
  PutInt32(wave, kDataSizeOffset, static_cast<uint32_t>(2 * samples));
  return wave;
}

// The flag starts true and can only be cleared, so it is also true when no frame was found; check
// count along with it.
struct Mp3Frames {
  int count = 0;
  bool all128kMono44100 = true;
};

// Walks the MPEG-1 Layer III frames from the first frame sync on.
Mp3Frames ReadFrames(const std::string& mp3) {
  static const int kBitRates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  Mp3Frames frames;
  // Skips whatever stands before the first frame, such as an ID3 tag; with no sync at all the
  // result stays at zero frames.
  size_t at = mp3.find("\xFF\xFB");
  while (at != std::string::npos && at + 4 <= mp3.size()) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(mp3[at + i]); };
    if (b(0) != 0xFF || (b(1) & 0xFE) != 0xFA) break;  // sync, MPEG-1, Layer III
    const int index = b(2) >> 4;
    // Index 0 gives no length to step by, and 15 lies past the end of the table. The sample rate
    // bits must be 0, meaning 44100 Hz, because the step below divides by kRate.
    if (index == 0 || index == 15 || (b(2) >> 2 & 3) != 0) break;
    const bool mono = (b(3) >> 6) == 3;
    frames.all128kMono44100 &= index == 9 && mono;
    ++frames.count;
    // At 128 kbit/s, 144 * 128000 / 44100 rounds down to 417 bytes, or 418 with the padding bit
    // set. A wrong step would miss the next sync and end the count early.
    at += 144 * kBitRates[index] * 1000 / kRate + (b(2) >> 1 & 1);
  }
  return frames;
}

// Decodes the file to its end; true when GStreamer played it through without an error.
bool Decodes(const std::string& path) {
  gst_init(nullptr, nullptr);
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(
      ("filesrc location=\"" + path + "\" ! mpegaudioparse ! mpg123audiodec ! fakesink").c_str(),
      &error);
  if (!pipeline) {
    g_clear_error(&error);
    return false;
  }
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  // After 30 seconds without either message this returns null, which counts as a failure to
  // decode.
  GstMessage* message = gst_bus_timed_pop_filtered(
      bus, 30 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const bool ended = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
  if (message) gst_message_unref(message);
  gst_object_unref(bus);
  // GStreamer requires an element to be back in the NULL state before its last reference goes.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return ended;
}

}  // namespace

class Mp3Conversion : public HostFixture {
 protected:
  Mp3Conversion() : oldFolder_(std::filesystem::current_path()) {
    course.MakeFolder("temp");
    script->savedContent = ToneWave(kRate);
    makeAudioDevice = [this] { return std::make_unique<ScriptedAudioDevice>(script); };
    const std::string bin = std::string(MARUNE_SOURCE_DIR) + "/sample-course/bin";
    setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    // This changes the folder for the whole process; oldFolder_ was read in the initializer list,
    // before this point, so the destructor can put it back.
    std::filesystem::current_path(course.Path());
  }
  ~Mp3Conversion() override {
    StopHost();
    std::filesystem::current_path(oldFolder_);
  }

  std::shared_ptr<ScriptedDeviceScript> script = std::make_shared<ScriptedDeviceScript>();

 private:
  std::filesystem::path oldFolder_;
};

TEST_F(Mp3Conversion, StopMicTurnsTheSavedRecordingIntoAPlayable128kMp3OfTheSameLength) {
  StartHost();
  Command("mic", "my lesson");
  Command("stopMic", "my lesson");
  ASSERT_EQ(dialogs->boxes.size(), 1u);
  EXPECT_EQ(dialogs->boxes[0], (RecordedBox{"text 3", "text 0", MB_ICONINFORMATION}));
  const std::string mp3 = course.Read("temp/my lesson.mp3");
  const Mp3Frames frames = ReadFrames(mp3);
  EXPECT_TRUE(frames.all128kMono44100);
  // A frame holds 1152 samples, so one second is about 38.3 frames; the tolerance accepts 35 to
  // 42, which leaves room for the encoder's padding.
  const double seconds = frames.count * 1152.0 / kRate;
  EXPECT_NEAR(seconds, 1.0, 0.1) << frames.count << " frames";
  EXPECT_TRUE(Decodes(course.Path() + "temp/my lesson.mp3"));
}

TEST_F(Mp3Conversion, ARealRecordingFromATestSourceIsSavedAndConvertedByTheRealLame) {
  // Replaces the scripted device factory that the fixture's constructor set, so this recording
  // runs through GStreamer.
  makeAudioDevice = [] {
    return std::make_unique<GstWaveAudioDevice>(GstAudioElements{
        .source = "audiotestsrc is-live=true wave=sine freq=440 volume=0.5 samplesperbuffer=441",
        .sink = "fakesink sync=true"});
  };
  StartHost();
  Command("mic", "take 1");
  const std::string wavePath = course.Path() + "temp/take 1.wav";
  ASSERT_TRUE(dialogs->boxes.empty()) << dialogs->boxes[0].text;
  // Let the live source run for about a second; the length only needs to be more than nothing.
  const auto until = g_get_monotonic_time() + G_USEC_PER_SEC;
  RunUntil([&] { return g_get_monotonic_time() > until; });
  Command("stopMic", "take 1");

  ASSERT_EQ(dialogs->boxes.size(), 1u);
  EXPECT_EQ(dialogs->boxes[0], (RecordedBox{"text 3", "text 0", MB_ICONINFORMATION}));
  const std::string wave = course.Read("temp/take 1.wav");
  ASSERT_GT(wave.size(), 44u + 2 * kRate / 2);  // at least half a second of sound
  EXPECT_EQ(wave.substr(0, 4), "RIFF");
  const WaveHeaderBytes header = MakeWaveHeader(1, 16, kRate);
  // Bytes 20 to 35 hold the format fields; the size fields on either side depend on the
  // recording's length and are left out.
  EXPECT_EQ(wave.substr(20, 16), std::string(header.begin() + 20, header.begin() + 36))
      << "the format of the header that \"mic\" wrote";
  const Mp3Frames frames = ReadFrames(course.Read("temp/take 1.mp3"));
  EXPECT_GT(frames.count, 10);
  EXPECT_TRUE(frames.all128kMono44100);
  EXPECT_TRUE(Decodes(course.Path() + "temp/take 1.mp3"));
}
