// The GStreamer wave-audio device under the media player, with GStreamer's test elements in
// place of a sound server: a live sine source and a sink that plays in real time.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <filesystem>

#include "platform/errors/Exceptions.h"
#include "platform/media/DeviceErrors.h"
#include "platform/media/GstWaveAudioDevice.h"
#include "platform/media/TMediaPlayer.h"
#include "tests/support/MainLoop.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaveFiles.h"

namespace {

// Puts a real media player on top of the GStreamer device and checks both sides of it: the files
// it leaves in a temporary folder, and the mode, error code and notices the player reports. Sound
// goes to a spool file while recording and reaches the wave file only with Save, so the tests look
// at the folder between the steps. Notices come through the GLib main loop, which runs only inside
// the RunMainLoop helpers; a test therefore sees its counter unchanged until it runs the loop.
// Most recording tests start with the fixture's RecordFor, while the tests of odd sources build a
// player of their own.
const GstAudioElements kTestElements{
    .source = "audiotestsrc is-live=true wave=sine freq=440 volume=0.5 samplesperbuffer=441",
    .sink = "fakesink sync=true",
};

// A data size of 0 makes this a complete wave file without sound. It serves both to create
// recording files and to check later that such a file was left untouched.
std::string Header(const WaveFormat& format) {
  const WaveHeaderBytes h = BuildWaveHeader(format, 0);
  return std::string(h.begin(), h.end());
}

std::vector<std::string> SpoolFiles(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".spool") found.push_back(entry.path().string());
  return found;
}

// Looks at one spool only, which is enough because a single recording runs at a time; no spool
// counts as 0 bytes, so a caller can poll before the file exists.
uint64_t SpoolBytes(const std::string& folder) {
  const auto files = SpoolFiles(folder);
  return files.empty() ? 0 : std::filesystem::file_size(files.front());
}

class AudioDevice : public ::testing::Test {
 protected:
  AudioDevice() : player(nullptr, std::make_unique<GstWaveAudioDevice>(kTestElements)) {
    temp.MakeFolder("temp");
    // The mode is read inside the callback, because a later look could not tell whether the device
    // had already stopped when the notice came.
    player.OnNotify = [this](TObject*) {
      ++notices;
      modeAtNotice = player.Mode();
    };
  }

  // Writes a header-only recording file, opens it and records for about `seconds`; the time
  // from the first sound on disk to the stop, which the recording should match.
  double RecordFor(const WaveFormat& format, double seconds) {
    player.FileName = temp.Write("temp/lesson1.wav", Header(format));
    player.Open();
    player.StartRecording();
    EXPECT_EQ(player.Error(), 0);
    EXPECT_EQ(player.Mode(), mpRecording);
    const std::string folder = temp.Path() + "temp";
    // Waiting for the first bytes keeps the pipeline's start-up out of the measured time.
    EXPECT_TRUE(RunMainLoopUntil([&] { return SpoolBytes(folder) > 0; }));
    const gint64 first = g_get_monotonic_time();
    RunMainLoopFor(int(seconds * 1000));
    // Taken before Stop, so that the time Stop itself needs does not count as recorded sound.
    const gint64 stop = g_get_monotonic_time();
    player.Stop();
    return double(stop - first) / 1e6;
  }

  std::string Saved() const { return temp.Path() + "temp/lesson1.wav"; }

  // Declared before the player and so destroyed after it: the device is gone before its folder is.
  TempFolder temp;
  TMediaPlayer player;
  int notices = 0;
  // -1 means that no notice has come yet.
  int modeAtNotice = -1;
};

class AudioDeviceFormats : public AudioDevice, public ::testing::WithParamInterface<WaveFormat> {};

}  // namespace

// GoogleTest finds this by argument-dependent lookup, so it stands in WaveFormat's own namespace
// and not in the unnamed one.
void PrintTo(const WaveFormat& f, std::ostream* os) {
  *os << f.channels << " channels, " << f.bits << " bits, " << f.rate << " Hz";
}

// Every format is recorded in exactly the header's format, for as long as it ran.
TEST_P(AudioDeviceFormats, RecordsTwoSecondsInTheHeadersFormatAndSavesThem) {
  const WaveFormat format = GetParam();
  const double span = RecordFor(format, 2.0);
  player.Save();
  ASSERT_EQ(player.Error(), 0);

  const SavedWave wave = ReadSavedWave(Saved());
  EXPECT_EQ(wave.layout.format.channels, format.channels);
  EXPECT_EQ(wave.layout.format.bits, format.bits);
  EXPECT_EQ(wave.layout.format.rate, format.rate);
  EXPECT_EQ(wave.layout.dataOffset, 44u);
  EXPECT_EQ(wave.bytes.size(), 44 + wave.layout.dataSize) << "the header announces all the data";
  // For 1 channel, 16 bits and 44100 Hz a second is 88200 bytes, so 176400 bytes of data give 2.0
  // seconds.
  const double recorded = double(wave.layout.dataSize) / format.BytesPerSecond();
  // The source runs on the clock: what reached the spool by the stop is what it gave, give or
  // take its first buffer and the buffers a loaded machine has not yet handed over.
  EXPECT_GT(recorded, span - 0.25);
  EXPECT_LT(recorded, span + 0.1);
  // A sine with a peak of 0.5 has an RMS of about 0.354, so levels from about 0.30 to 0.40 pass.
  EXPECT_NEAR(LoudestRms(wave.Samples(), format.rate), 0.5 / std::sqrt(2.0), 0.05)
      << "the sine of the source, at its level";
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioDeviceFormats,
                         ::testing::Values(WaveFormat{1, 16, 44100}, WaveFormat{2, 16, 22050},
                                           WaveFormat{1, 8, 8000}, WaveFormat{2, 8, 11025},
                                           WaveFormat{2, 16, 44100}, WaveFormat{1, 16, 8000}),
                         [](const auto& info) {
                           // Gives names such as "1ch16bit44100": GoogleTest wants them unique and
                           // without spaces or punctuation.
                           return std::to_string(info.param.channels) + "ch" +
                                  std::to_string(info.param.bits) + "bit" +
                                  std::to_string(info.param.rate);
                         });

TEST_F(AudioDevice, TheRecordingFileKeepsOnlyItsHeaderUntilSaveAndTheSpoolGoesWithSave) {
  const WaveFormat format{1, 16, 44100};
  player.FileName = temp.Write("temp/lesson1.wav", Header(format));
  player.Open();
  player.StartRecording();
  ASSERT_TRUE(RunMainLoopUntil([&] { return !SpoolFiles(temp.Path() + "temp").empty(); }));
  RunMainLoopFor(300);
  EXPECT_EQ(std::filesystem::file_size(Saved()), 44u);
  player.Stop();
  // Stop alone must not touch the recording file; its sound is still only in the spool.
  EXPECT_EQ(std::filesystem::file_size(Saved()), 44u);
  player.Save();
  EXPECT_GT(std::filesystem::file_size(Saved()), 44u);
  EXPECT_TRUE(SpoolFiles(temp.Path() + "temp").empty());
  EXPECT_EQ(player.Mode(), mpStopped);
}

TEST_F(AudioDevice, CloseDropsAnUnsavedRecordingAndItsSpool) {
  RecordFor({1, 16, 44100}, 0.3);
  ASSERT_EQ(SpoolFiles(temp.Path() + "temp").size(), 1u);
  player.Close();
  EXPECT_TRUE(SpoolFiles(temp.Path() + "temp").empty());
  EXPECT_EQ(temp.Read("temp/lesson1.wav"), Header({1, 16, 44100}));
}

TEST_F(AudioDevice, StoppingARecordingDrawsItsNoticeOnTheMainLoopWithTheDeviceStopped) {
  RecordFor({1, 16, 44100}, 0.2);
  // RecordFor ends with Stop and the loop has not run since, so a notice counted here would have
  // come from within Stop.
  EXPECT_EQ(notices, 0) << "never inside the stop";
  ASSERT_TRUE(RunMainLoopUntil([&] { return notices == 1; }));
  EXPECT_EQ(modeAtNotice, mpStopped);
}

TEST_F(AudioDevice, PlaybackRunsToItsEndAndItsNoticeArrivesOnTheMainLoop) {
  const WaveFormat format{1, 16, 22050};
  player.FileName = temp.Write("temp/tone.wav", ToneWave(format, 0.8));
  player.Open();
  const gint64 start = g_get_monotonic_time();
  player.Play();
  EXPECT_EQ(player.Error(), 0);
  EXPECT_EQ(player.Mode(), mpPlaying);
  EXPECT_EQ(notices, 0);
  ASSERT_TRUE(RunMainLoopUntil([&] { return notices > 0; }));
  // The tone lasts 0.8 seconds; 0.1 is left for timing slack.
  EXPECT_GE(double(g_get_monotonic_time() - start) / 1e6, 0.7) << "played in real time";
  EXPECT_EQ(modeAtNotice, mpStopped);
  // Gives a second, unwanted notice the time to show up.
  RunMainLoopFor(300);
  EXPECT_EQ(notices, 1);
}

TEST_F(AudioDevice, AHeaderOnlyFilePlaysToItsEndAtOnce) {
  player.FileName = temp.Write("temp/empty.wav", Header({1, 16, 44100}));
  player.Open();
  player.Play();
  EXPECT_EQ(player.Error(), 0);
  ASSERT_TRUE(RunMainLoopUntil([&] { return notices == 1; }, 3000));
  EXPECT_EQ(modeAtNotice, mpStopped);
}

TEST_F(AudioDevice, APlaybackStoppedEarlyGivesOneCutShortNoticeAndNoEndNotice) {
  player.FileName = temp.Write("temp/tone.wav", ToneWave({1, 16, 22050}, 1.0));
  player.Open();
  player.Play();
  RunMainLoopFor(200);
  player.Stop();
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(notices, 0);
  ASSERT_TRUE(RunMainLoopUntil([&] { return notices == 1; }));
  RunMainLoopFor(1200);  // past the file's end: the stopped playback must not report again
  EXPECT_EQ(notices, 1);
}

TEST_F(AudioDevice, PlayAfterAStopGoesOnFromWhereItStopped) {
  player.FileName = temp.Write("temp/tone.wav", ToneWave({1, 16, 22050}, 3.0));
  player.Open();
  player.Play();
  RunMainLoopFor(1500);
  player.Stop();
  // The notice of the cut-short playback is taken first, so that the second one can only mean the
  // end of the resumed playback.
  RunMainLoopUntil([&] { return notices == 1; });
  const gint64 start = g_get_monotonic_time();
  player.Play();
  ASSERT_TRUE(RunMainLoopUntil([&] { return notices == 2; }));
  // The sink plays in real time: the whole file would take three seconds.
  EXPECT_LT(double(g_get_monotonic_time() - start) / 1e6, 2.7) << "not from the start again";
}

TEST_F(AudioDevice, AFileTheDeviceCannotUseFailsTheOpenWithATextNamingIt) {
  const struct {
    const char* name;
    std::string content;  // empty: no file at all
    const char* says;
  } cases[] = {
      {"missing.wav", "", "No such file"},
      {"fifo.wav", "", "not a file"},  // refused at once, not waited on
      {"garbage.wav", std::string(200, 'x'), "not a RIFF WAVE file"},
      {"short.wav", "RIFF", "too short"},
      {"float.wav",
       [] {
         std::string h = Header({1, 32, 44100});
         // Byte 20 is the low byte of the little-endian format tag; the high byte stays 0, so the
         // tag reads 3.
         h[20] = 3;  // IEEE float
         return h;
       }(),
       "format tag is 3"},
  };
  ASSERT_EQ(mkfifo((temp.Path() + "fifo.wav").c_str(), 0644), 0);
  for (const auto& c : cases) {
    // Cases without content are not written: one path stays missing, the other is the FIFO made
    // above.
    player.FileName = c.content.empty() ? temp.Path() + c.name : temp.Write(c.name, c.content);
    try {
      player.Open();
      ADD_FAILURE() << c.name << " opened";
    } catch (const EMCIDeviceError& e) {
      EXPECT_NE(e.Message.find(player.FileName), std::string::npos) << e.Message;
      EXPECT_NE(e.Message.find(c.says), std::string::npos) << e.Message;
    }
    EXPECT_EQ(player.Mode(), mpNotReady) << c.name;
  }
}

TEST_F(AudioDevice, AFailedSaveLeavesTheOldFileAndNothingBeside) {
  RecordFor({1, 16, 44100}, 0.5);
  // A file-size limit makes the write fail part way, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{}, small{};
  getrlimit(RLIMIT_FSIZE, &old);
  small = old;
  // Only the soft limit is lowered, so the process may raise it again. Half a second of sound is
  // about 44100 bytes, well over 10000.
  small.rlim_cur = 10000;
  setrlimit(RLIMIT_FSIZE, &small);
  player.Save();
  // The limit holds for the whole process, so it is lifted before anything else is written.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(player.Error(), kDeviceNotSaved);
  EXPECT_EQ(temp.Read("temp/lesson1.wav"), Header({1, 16, 44100}));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(temp.Path() + "temp"))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names.size(), 2u) << "the recording file and the spool, which still holds the sound";

  player.Save();  // the recording was not lost
  EXPECT_EQ(player.Error(), 0);
  EXPECT_GT(std::filesystem::file_size(Saved()), 44u + 44100);
}

TEST_F(AudioDevice, ASavedRecordingCanBeSavedAgainElsewhere) {
  RecordFor({1, 16, 8000}, 0.4);
  player.Save();
  const std::string first = temp.Read("temp/lesson1.wav");
  player.FileName = temp.Path() + "temp/copy.wav";
  // The first Save has removed the spool, so this one must work without it, and without a new
  // Open.
  player.Save();
  EXPECT_EQ(temp.Read("temp/copy.wav"), first);
}

TEST_F(AudioDevice, ANewRecordOrPlayCutsTheRunningOneShort) {
  RecordFor({1, 16, 44100}, 0.2);
  player.Save();
  // Takes the recording's own notice out of the way; the two playbacks then bring the count to 3.
  RunMainLoopUntil([&] { return notices == 1; });
  player.Close();
  player.FileName = temp.Path() + "temp/lesson1.wav";
  player.Open();
  player.Play();
  player.Play();  // restarts: one notice for the first, one when the second ends
  ASSERT_TRUE(RunMainLoopUntil([&] { return notices == 3; }));
  RunMainLoopFor(300);
  EXPECT_EQ(notices, 3);
}

TEST_F(AudioDevice, ARecordingWhoseSourceEndsStopsByItselfWithEverythingItGave) {
  TMediaPlayer ending(nullptr, std::make_unique<GstWaveAudioDevice>(GstAudioElements{
                                   .source = "audiotestsrc is-live=true samplesperbuffer=441 "
                                             "num-buffers=20",
                                   .sink = "fakesink"}));
  ending.OnNotify = [&](TObject*) { modeAtNotice = ending.Mode(); };
  ending.FileName = temp.Write("temp/lesson1.wav", Header({1, 16, 44100}));
  ending.Open();
  ending.StartRecording();
  ASSERT_TRUE(RunMainLoopUntil([&] { return modeAtNotice != -1; }));
  EXPECT_EQ(modeAtNotice, mpStopped);
  ending.Save();
  // 20 buffers of 441 samples at 2 bytes each make 17640 bytes; one lost buffer would show.
  EXPECT_EQ(ReadSavedWave(Saved()).layout.dataSize, 20u * 441 * 2);
}

TEST_F(AudioDevice, ASourceThatCannotStartLeavesAnErrorCodeAndNoSpool) {
  TMediaPlayer refused(nullptr,
                       std::make_unique<GstWaveAudioDevice>(GstAudioElements{
                           .source = "filesrc location=/nonexistent/source", .sink = "fakesink"}));
  refused.OnNotify = [&](TObject*) { ++notices; };
  refused.FileName = temp.Write("temp/lesson1.wav", Header({1, 16, 44100}));
  refused.Open();
  refused.StartRecording();
  // The failure comes back as an error code, not as an exception as with Open.
  EXPECT_NE(refused.Error(), 0);
  EXPECT_EQ(refused.Mode(), mpStopped);
  EXPECT_TRUE(SpoolFiles(temp.Path() + "temp").empty());
  ASSERT_TRUE(RunMainLoopUntil([&] { return notices == 1; })) << "a refused record still ends";
  // With nothing recorded, Save must leave the header-only file as it was.
  refused.Save();
  EXPECT_EQ(temp.Read("temp/lesson1.wav"), Header({1, 16, 44100}));
}
