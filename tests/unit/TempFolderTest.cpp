/*
 * Checks when temporary folders disappear: with their owner, on request, or in a sweep that clears
 * up after processes that have ended. The sweep needs a real ended process, so a forked child
 * makes a folder, sends its path through a pipe and exits without running destructors.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TempFolder.h"

namespace {

// The folder of a child process that ends through _exit, which leaves it behind.
std::string FolderLeftByAnEndedChild() {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "";
  const pid_t child = fork();
  if (child == 0) {
    TempFolder folder;
    const std::string path = folder.Path();
    [[maybe_unused]] const ssize_t written = write(pipeFds[1], path.data(), path.size());
    _exit(0);
  }
  // While the parent still holds this writing end, read would never report the end of the data and
  // the loop below would hang.
  close(pipeFds[1]);
  std::string path;
  char buffer[256];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) path.append(buffer, n);
  close(pipeFds[0]);
  // Waiting here ensures that the child has ended before the caller starts the sweep.
  waitpid(child, nullptr, 0);
  return path;
}

}  // namespace

TEST(TempFolder, FoldersOfEndedProcessesAreRemovedAndThoseOfLiveOnesKept) {
  TempFolder mine;
  mine.Write("file", "kept");
  const std::string left = FolderLeftByAnEndedChild();
  ASSERT_FALSE(left.empty());
  ASSERT_TRUE(std::filesystem::exists(left));

  TempFolder::RemoveFoldersOfEndedProcesses();
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_EQ(mine.Read("file"), "kept");
}

TEST(TempFolder, RemovedWhenItsOwnerGoesAndOnRequest) {
  std::string path;
  {
    TempFolder folder;
    path = folder.Path();
    folder.Write("a/b/c", "x");
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  // The path can still be asked for after Remove, and the destructor later meets a folder that is
  // already gone.
  TempFolder early;
  early.Remove();
  EXPECT_FALSE(std::filesystem::exists(early.Path()));
}
