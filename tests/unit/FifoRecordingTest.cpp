// A FIFO named like a recording: the commands that read a recording go on at once instead of
// waiting for a writer that never comes, and the next command is served.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/unit/VoiceFixture.h"
#include "voice/WaveHeader.h"

namespace {

// After a second, opens the FIFO for writing and closes it again: a host stuck opening or
// reading it comes free, so that the test fails instead of hanging.
class FifoRescue {
 public:
  explicit FifoRescue(std::string path) : path_(std::move(path)), thread_([this] { Watch(); }) {}
  ~FifoRescue() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  // True when somebody held the FIFO open for reading a second after the start.
  bool Rescued() {
    const std::lock_guard lock(mutex_);
    return rescued_;
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; })) return;
    // Succeeds only while a reader has the FIFO open, or is waiting in its open.
    const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      rescued_ = true;
      close(fd);
    }
  }

  std::string path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool rescued_ = false;
  std::thread thread_;
};

}  // namespace

class FifoRecording : public VoiceFixture {
 protected:
  void SetUp() override {
    StartHost();
    DeliverNotices();
    ASSERT_EQ(mkfifo(RecordingPath("fifo").c_str(), 0644), 0);
  }
  // Runs the command with the FIFO watched; true when it finished without help.
  bool ServedAtOnce(const char* command, const char* name = "fifo") {
    FifoRescue rescue(RecordingPath("fifo"));
    Command(command, name);
    return !rescue.Rescued();
  }
};

TEST_F(FifoRecording, DrawWaveSetsNothingAndTheNextCommandIsServed) {
  EXPECT_TRUE(ServedAtOnce("drawWave"));
  EXPECT_TRUE(movie->variables.empty());
  const WaveHeaderBytes bytes = MakeWaveHeader(1, 16, 44100);
  std::string header(bytes.begin(), bytes.end());
  header[kDataSizeOffset] = 1;
  course.Write("temp/w.wav", header);
  EXPECT_TRUE(ServedAtOnce("drawWave", "w"));
  EXPECT_EQ(MovieVariables(), std::vector<std::string>{"_root.wavePoint=-174"});
}

TEST_F(FifoRecording, PlayMicSoundTakesItForAMissingRecording) {
  Log().clear();
  EXPECT_TRUE(ServedAtOnce("playMicSound"));
  EXPECT_EQ(dialogs->boxes.back(), (RecordedBox{"text 9", "marune", MB_OK}));
  EXPECT_TRUE(Log().empty());  // the device never opens it
}

TEST_F(FifoRecording, StopMicShowsItsFailureBoxAndStartsNoConverter) {
  Command("mic", "lesson1");
  DeliverNotices();
  EXPECT_TRUE(ServedAtOnce("stopMic"));
  EXPECT_EQ(dialogs->boxes.back(), Box(4, 1, MB_ICONINFORMATION));
  EXPECT_TRUE(programs.Runs(kConverter).empty());
}
