// "stopMic" on the real GStreamer device when the recording cannot reach the disk: the learner
// is told that it failed and no converter runs on what was left.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>

#include "platform/media/GstWaveAudioDevice.h"
#include "tests/support/FakePrograms.h"
#include "tests/support/HostFixture.h"

namespace {

const GstAudioElements kTestElements{
    .source = "audiotestsrc is-live=true wave=sine freq=440 volume=0.5 samplesperbuffer=441",
    .sink = "fakesink sync=true",
};

// Undoes one way of filling the disk when the test ends, also when it fails.
class Undo {
 public:
  ~Undo() { Now(); }
  void Set(std::function<void()> undo) { undo_ = std::move(undo); }
  void Now() {
    if (undo_) std::exchange(undo_, nullptr)();
  }

 private:
  std::function<void()> undo_;
};

class FullDisk : public HostFixture {
 protected:
  FullDisk() : oldFolder_(std::filesystem::current_path()) {
    course.MakeFolder("temp");
    programs.Add("wavToMp3.exe");
    makeAudioDevice = [] { return std::make_unique<GstWaveAudioDevice>(kTestElements); };
    std::filesystem::current_path(course.Path());
  }
  ~FullDisk() override {
    StopHost();
    std::filesystem::current_path(oldFolder_);
  }

  // A temp folder of 16 KiB, on a file system of its own.
  bool MountSmallTemp() {
    const std::string temp = course.Path() + "temp";
    if (mount("tmpfs", temp.c_str(), "tmpfs", 0, "size=16k") != 0) return false;
    undo.Set([temp] { umount2(temp.c_str(), MNT_DETACH); });
    return true;
  }
  // A file-size limit, as the disk's end, once "mic" has written its header.
  bool LimitFileSize() {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 10000;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return false;
    undo.Set([old] { setrlimit(RLIMIT_FSIZE, &old); });
    return true;
  }

  FakePrograms programs;
  Undo undo;  // destroyed before the course folder goes

 private:
  std::filesystem::path oldFolder_;
};

}  // namespace

TEST_F(FullDisk, ARecordingThatCannotBeSavedShowsTheFailureBoxAndStartsNoConverter) {
  const struct {
    const char* name;
    bool before;  // fill the disk before "mic" rather than after it
    std::function<bool()> fill;
  } cases[] = {
      {"a 16 KiB file system", true, [this] { return MountSmallTemp(); }},
      {"a file-size limit", false, [this] { return LimitFileSize(); }},
  };
  StartHost();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before && !c.fill()) {
      std::printf("skipped %s: %s\n", c.name, std::strerror(errno));
      continue;
    }
    dialogs->boxes.clear();
    Command("mic", "lesson1");
    ASSERT_TRUE(dialogs->boxes.empty()) << dialogs->boxes[0].text;
    if (!c.before) {
      ASSERT_TRUE(c.fill());
    }
    const auto until = g_get_monotonic_time() + G_USEC_PER_SEC / 2;  // 44 KB of sound
    RunUntil([&] { return g_get_monotonic_time() > until; });
    Command("stopMic", "lesson1");
    EXPECT_EQ(dialogs->boxes, (std::vector<RecordedBox>{{"text 4", "text 1", MB_ICONINFORMATION}}));
    EXPECT_TRUE(programs.Runs("wavToMp3.exe").empty());
    Form1->MediaPlayer1->Close();
    undo.Now();
  }
}
