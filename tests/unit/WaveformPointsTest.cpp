/*
 * Runs the "drawWave" command on recording files written into the course's temp folder and checks
 * the string that reaches the movie as "_root.wavePoint". Each started block of 10000 data bytes
 * gives one point, a "-" followed by 256 minus a byte, and point i takes byte i of the file,
 * header included. The command closes the player, lets pending messages run and only then reads
 * the file, so some tests change files or nest a second command inside that message step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/unit/VoiceFixture.h"
#include "voice/WaveHeader.h"

namespace {

// A recording file: the 44-byte header with `dataSize`, then `dataBytes` bytes of data.
std::string WaveFile(int32_t dataSize, size_t dataBytes, char fill = 0) {
  const WaveHeaderBytes header = MakeWaveHeader(1, 16, 44100);
  std::string file(header.begin(), header.end());
  // Overwrites the size field lowest byte first. It is independent of the number of bytes
  // appended, so a test can announce a size the file does not have.
  for (int i = 0; i < 4; ++i) file[kDataSizeOffset + i] = static_cast<char>(dataSize >> (8 * i));
  return file + std::string(dataBytes, fill);
}

}  // namespace

class WaveformPoints : public VoiceFixture {
 protected:
  void SetUp() override {
    StartHost();
    DeliverNotices();
  }
  // The value "drawWave" gives the movie for a recording file holding `content`.
  std::string PointsFor(const std::string& content) {
    course.Write("temp/w.wav", content);
    // Cleared so that the count below belongs to this command alone. The spaces around the name
    // check that it is trimmed.
    movie->variables.clear();
    Command("drawWave", " w ");
    EXPECT_EQ(Form1->WaveBuffer, nullptr);
    EXPECT_EQ(Form1->SampleBuffer, nullptr);
    // A wrong count comes back as text that no case expects, so the caller's comparison fails and
    // shows it.
    if (movie->variables.size() != 1)
      return "<" + std::to_string(movie->variables.size()) + " variables>";
    EXPECT_EQ(movie->variables[0].first, "_root.wavePoint");
    return movie->variables[0].second;
  }
};

TEST_F(WaveformPoints, OnePointPerTenThousandBytesOfAnnouncedDataTakenFromTheFilesFirstBytes) {
  // Bytes 0 and 255 are the ends of the range: 256 - 0 = 256 and 256 - 255 = 1. The other files
  // begin with R, I, F, which are 82, 73, 70 and give 174, 183, 186.
  std::string zeroAndFull = WaveFile(30000, 0);
  zeroAndFull[0] = 0;
  zeroAndFull[1] = static_cast<char>(255);
  const struct {
    std::string file;
    std::string points;
  } cases[] = {
      {WaveFile(0, 0), ""},
      {WaveFile(1, 1), "-174"},
      {WaveFile(10000, 10000), "-174"},
      {WaveFile(10001, 10001), "-174-183"},
      {WaveFile(25000, 25000), "-174-183-186"},
      {zeroAndFull + std::string(30000, 0), "-256-1-186"},
  };
  for (const auto& c : cases) EXPECT_EQ(PointsFor(c.file), c.points) << c.file.size();
}

TEST_F(WaveformPoints, TheFirstDataByteIsPoint44) {
  // 440001 bytes start a 45th block, and its point 44 takes byte 44, the first one past the
  // header: 256 - 6 = 250.
  const std::string points = PointsFor(WaveFile(440001, 440001, 6));
  EXPECT_EQ(points.substr(points.rfind('-')), "-250");
  EXPECT_EQ(std::count(points.begin(), points.end(), '-'), 45);
}

TEST_F(WaveformPoints, SixtySecondsGive530PointsThatReachTheMovieWhole) {
  // 60 seconds at 88200 bytes make 5292000 bytes, or 529.2 blocks, rounded up to 530.
  const std::string points = PointsFor(WaveFile(5292000, 5292000, 1));
  EXPECT_EQ(std::count(points.begin(), points.end(), '-'), 530);
  EXPECT_EQ(points.substr(points.size() - 8), "-255-255");
  EXPECT_EQ(movie->wideValues.back().size(), points.size());
}

TEST_F(WaveformPoints, AMissingFileOrANameOutsideTempTouchesNothing) {
  course.Write("outside.wav", WaveFile(1, 1));
  Command("playMicSound", "x");
  course.Write("temp/lesson1.wav", WaveFile(1, 1));
  Command("playMicSound", "lesson1");
  movie->variables.clear();
  Log().clear();
  // None of these names may get as far as closing the player, so the log stays empty and lesson1
  // plays on.
  for (const char* name : {"missing", "../outside", "sub/x"}) Command("drawWave", name);
  EXPECT_TRUE(movie->variables.empty());
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Form1->MediaPlayer1->Mode(), mpPlaying);
}

TEST_F(WaveformPoints, ClosesThePlayerLetsMessagesRunThenReadsTheFile) {
  course.Write("temp/lesson1.wav", WaveFile(0, 0));
  Command("playMicSound", "lesson1");
  Log().clear();
  WhenMessagesRun([&] {
    Note("messages");
    course.Write("temp/lesson1.wav", WaveFile(1, 1));  // the file as it is after this step counts
  });
  Command("drawWave", "lesson1");
  EXPECT_EQ(Log(), (std::vector<std::string>{"Close", "messages"}));
  EXPECT_EQ(MovieVariables(), std::vector<std::string>{"_root.wavePoint=-174"});
}

TEST_F(WaveformPoints, ADrawWaveInsidePendingMessagesNeverMeetsTheOuterBuffers) {
  course.Write("temp/a.wav", WaveFile(1, 1));
  course.Write("temp/b.wav", WaveFile(10001, 10001));
  // The outer command is still in its message step here, so b is finished and delivered before a
  // has a buffer.
  WhenMessagesRun([&] {
    EXPECT_EQ(Form1->WaveBuffer, nullptr);
    Command("drawWave", "b");
  });
  Command("drawWave", "a");
  EXPECT_EQ(MovieVariables(),
            (std::vector<std::string>{"_root.wavePoint=-174-183", "_root.wavePoint=-174"}));
}

// Files whose header does not match what can be read: nothing outside the bytes read is used.
TEST_F(WaveformPoints, AnnouncedSizesBeyondTheBytesReadAreCutToThem) {
  const struct {
    std::string file;
    std::string points;
  } cases[] = {
      {"", ""},                                 // shorter than a header: no data
      {"RIFF", ""},                             //
      {WaveFile(0, 0).substr(0, 43), ""},       //
      {WaveFile(-5, 100), ""},                  // a negative size counts as none
      {WaveFile(2000000000, 0), "-174"},        // 44 bytes read: one point
      {WaveFile(20045, 10000, 2), "-174-183"},  // 10044 bytes read: two points
  };
  // In the last case 20045 announced bytes would make three points, but the 44 + 10000 bytes read
  // allow only two.
  for (const auto& c : cases) EXPECT_EQ(PointsFor(c.file), c.points) << c.file.size();
}

TEST_F(WaveformPoints, AFileGoneBeforeItCanBeOpenedEndsTheCommandSilently) {
  course.Write("temp/w.wav", WaveFile(1, 1));
  WhenMessagesRun([&] { std::filesystem::remove(course.Path() + "temp/w.wav"); });
  Command("drawWave", "w");
  EXPECT_TRUE(movie->variables.empty());
  EXPECT_TRUE(dialogs->boxes.empty());
  EXPECT_EQ(Form1->WaveBuffer, nullptr);
}

TEST_F(WaveformPoints, FormDestroyReleasesWhatAnExceptionLeftAndNullsBoth) {
  Form1->WaveBuffer = new char[10];
  Form1->SampleBuffer = new unsigned char[10];
  Form1->FormDestroy(Form1);
  EXPECT_EQ(Form1->WaveBuffer, nullptr);
  EXPECT_EQ(Form1->SampleBuffer, nullptr);
  Form1->FormDestroy(Form1);        // nothing left: a second run finds both null
  Form1->WaveBuffer = new char[1];  // the window's destruction releases it (ASan checks)
}
