// What a killed writer left beside its target goes at the next load or save of the settings and
// the next recording or recording save; work under way and files of other names stay.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "platform/files/WriterFiles.h"
#include "platform/media/RecordingSpool.h"
#include "platform/media/WaveFileSave.h"
#include "platform/xml/XMLDocument.h"
#include "tests/support/TempFolder.h"

namespace {

// A writer in a process of its own that made its file and was then killed, or that is still at
// work until the test ends.
class ChildWriter {
 public:
  ChildWriter(const std::string& prefix, const std::string& suffix, bool killed) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      std::string path;
      CreateWriterFile(prefix, suffix, 0600, path);
      if (write(ready[1], "x", 1) != 1 || killed) raise(SIGKILL);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char byte;
    [[maybe_unused]] const ssize_t got = read(ready[0], &byte, 1);
    close(ready[0]);
    if (killed) Reap();
  }
  ~ChildWriter() {
    if (pid_ > 0) kill(pid_, SIGKILL);
    Reap();
  }

 private:
  void Reap() {
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid_ = -1;
};

pid_t DeadPid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

std::set<std::string> NamesBeginning(const std::string& folder, const std::string& start) {
  std::set<std::string> names;
  for (const std::string& name : Names(folder))
    if (name.rfind(start, 0) == 0) names.insert(name);
  return names;
}

}  // namespace

TEST(WriterFiles, WhatAKilledWriterLeftGoesAtTheNextSaveOrRecordingOfItsKind) {
  TempFolder folder;
  const std::string dir = folder.Path();
  folder.Write("common.xml", "<c><s><a value=\"x\"/></s></c>");
  const IXMLDocumentPtr settings = LoadXMLDocument(dir + "common.xml");  // before any leftovers
  const struct {
    const char* kind;
    std::string name;  // the start of the writer's file names, in `dir`
    const char* suffix;
    std::function<void()> work;
  } cases[] = {
      {"settings load", "common.xml.saving-", "", [&] { LoadXMLDocument(dir + "common.xml"); }},
      {"settings save", "common.xml.saving-", "",
       [&] { settings->SaveToFile(dir + "common.xml"); }},
      {"recording", ".recording-", ".spool", [&] { RecordingSpool spool(dir, 100); }},
      {"recording save", "lesson1.wav.saving-", "",
       [&] {
         ASSERT_TRUE(SaveWaveFile(dir + "lesson1.wav", WaveFormat{1, 16, 44100}, {}));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string prefix = dir + c.name;
    const std::set<std::string> before = Names(dir);
    ChildWriter killed(prefix, c.suffix, true);
    const std::set<std::string> leftovers = NamesBeginning(dir, c.name);
    ASSERT_EQ(leftovers.size(), 1u);
    ChildWriter working(prefix, c.suffix, false);
    std::string own;
    const int ownFd = CreateWriterFile(prefix, c.suffix, 0600, own);
    // A dead pid whose file a writer elsewhere (another pid namespace) still holds locked.
    const std::string locked = prefix + std::to_string(DeadPid()) + "-abcdef" + c.suffix;
    const int lockedFd = open(locked.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    flock(lockedFd, LOCK_EX);
    const std::string dead = std::to_string(DeadPid());
    const std::set<std::string> otherNames = {
        c.name + dead + "-abc" + c.suffix,              // not six letters
        c.name + dead + "-abcdef" + c.suffix + ".bak",  // another ending
        c.name + "x" + dead + "-abcdef" + c.suffix,
        "other" + c.name + dead + "-abcdef" + c.suffix,
    };
    for (const std::string& name : otherNames) folder.Write(name, "keep");

    c.work();
    std::set<std::string> expected = NamesBeginning(dir, c.name);
    for (const std::string& name : leftovers) {
      EXPECT_EQ(expected.erase(name), 0u) << name << " stayed";
    }
    EXPECT_TRUE(std::filesystem::exists(own));
    EXPECT_TRUE(std::filesystem::exists(locked));
    for (const std::string& name : otherNames) EXPECT_TRUE(std::filesystem::exists(dir + name));
    EXPECT_EQ(expected.size(), 6u) << "the working child's, our own, the locked one, three others";
    close(ownFd);
    close(lockedFd);
    for (const std::string& name : Names(dir))
      if (!before.count(name)) std::filesystem::remove(dir + name);
  }
}
