#pragma once
// A folder of the test's own, removed with everything in it when the test ends. Its name carries
// the process id, so that the folders of a process that could not remove them (killed, crashed,
// ended by _exit) are removed by the next test process that makes one.
#include <filesystem>
#include <string>

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's path with a trailing "/".
  std::string Path() const { return path_.string() + "/"; }
  std::string Write(const std::string& relative, const std::string& content) const;
  std::string Read(const std::string& relative) const;
  void MakeFolder(const std::string& relative) const;
  // Removes the folder now, for a process that is about to end without its destructors.
  void Remove();
  // Removes the folders of test processes that have ended; done once by a process's first folder.
  static void RemoveFoldersOfEndedProcesses();

 private:
  std::filesystem::path path_;
};
