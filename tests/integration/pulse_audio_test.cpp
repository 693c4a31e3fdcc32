// The product's wave-audio device on a private PulseAudio server with a null sink: a tone
// played into the sink is recorded back from its monitor; a missing or frozen server becomes a
// device error, never a frozen GUI thread.
#include <glib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/errors/Exceptions.h"
#include "platform/media/DeviceErrors.h"
#include "platform/media/GstWaveAudioDevice.h"
#include "platform/media/TMediaPlayer.h"
#include "platform/ui/PlatformBackends.h"
#include "tests/support/MainLoop.h"
#include "tests/support/PrivatePulseAudio.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaveFiles.h"

namespace {

std::string Header(const WaveFormat& format) {
  const WaveHeaderBytes h = BuildWaveHeader(format, 0);
  return std::string(h.begin(), h.end());
}

std::unique_ptr<WaveAudioDevice> ProductDevice() { return MakeDesktopBackends().MakeAudioDevice(); }

class PulseAudio : public ::testing::Test {
 protected:
  PulseAudio() { setenv("PULSE_SERVER", server.ServerAddress().c_str(), 1); }
  ~PulseAudio() override { unsetenv("PULSE_SERVER"); }

  PrivatePulseAudio server;
  TempFolder temp;
};

}  // namespace

TEST_F(PulseAudio, AToneThroughTheNullSinkIsRecordedBackAtItsLevel) {
  const WaveFormat format{1, 16, 44100};
  TMediaPlayer recorder(nullptr, ProductDevice());
  TMediaPlayer speaker(nullptr, ProductDevice());
  int played = 0;
  speaker.OnNotify = [&](TObject*) { ++played; };
  recorder.FileName = temp.Write("lesson1.wav", Header(format));
  speaker.FileName = temp.Write("tone.wav", ToneWave(format, 1.5, 440, 0.5));

  recorder.Open();
  recorder.StartRecording();
  ASSERT_EQ(recorder.Error(), 0);
  speaker.Open();
  speaker.Play();
  ASSERT_EQ(speaker.Error(), 0);
  ASSERT_TRUE(RunMainLoopUntil([&] { return played == 1; }));
  RunMainLoopFor(200);  // the sink's latency
  recorder.Stop();
  recorder.Save();
  ASSERT_EQ(recorder.Error(), 0);

  const SavedWave wave = ReadSavedWave(temp.Path() + "lesson1.wav");
  EXPECT_GT(wave.layout.dataSize, format.BytesPerSecond()) << "at least the tone's length";
  EXPECT_NEAR(LoudestRms(wave.Samples(), format.rate / 4), 0.5 / std::sqrt(2.0), 0.06);
}

TEST_F(PulseAudio, WithoutAServerOpenFailsAtOnceWithADeviceError) {
  setenv("PULSE_SERVER", ("unix:" + temp.Path() + "no-server").c_str(), 1);
  TMediaPlayer player(nullptr, ProductDevice());
  player.FileName = temp.Write("lesson1.wav", Header({1, 16, 44100}));
  try {
    player.Open();
    FAIL() << "opened without a sound server";
  } catch (const EMCIDeviceError& e) {
    EXPECT_NE(e.Message.find("sound device"), std::string::npos) << e.Message;
  }
  EXPECT_EQ(player.Mode(), mpNotReady);
}

// A frozen server holds GStreamer's state changes; the device gives up on them in bounded time.
TEST_F(PulseAudio, AFrozenServerBecomesADeviceErrorInsteadOfAFrozenWindow) {
  const GstAudioElements elements{
      .source = "pulsesrc", .sink = "pulsesink", .stateLimit = std::chrono::milliseconds(1000)};
  TMediaPlayer player(nullptr, std::make_unique<GstWaveAudioDevice>(elements));
  player.FileName = temp.Write("lesson1.wav", Header({1, 16, 44100}));
  player.Open();
  player.StartRecording();
  ASSERT_EQ(player.Error(), 0);
  RunMainLoopFor(300);

  server.Pause();
  player.Stop();
  EXPECT_EQ(player.Error(), kDeviceNotAnswering);
  EXPECT_EQ(player.Mode(), mpStopped);
  player.Save();  // what was recorded before the freeze is kept
  EXPECT_EQ(player.Error(), 0);
  EXPECT_GT(ReadSavedWave(player.FileName).layout.dataSize, 0u);

  try {
    player.Open();
    ADD_FAILURE() << "opened on a frozen server";
  } catch (const EMCIDeviceError& e) {
    EXPECT_NE(e.Message.find("did not answer"), std::string::npos) << e.Message;
  }
  server.Resume();
  player.Open();  // and works again once the server does
  player.StartRecording();
  EXPECT_EQ(player.Error(), 0);
}
