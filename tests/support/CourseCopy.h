#pragma once
// A copy of the bundled sample course with the real executable installed into it, as the README's
// run command installs it, so that the executable's folder is the course folder.
#include <string>

#include "tests/support/TempFolder.h"

class CourseCopy {
 public:
  // Copies sample-course/ of the source tree and the executable into a folder of the test's own.
  CourseCopy(const std::string& sourceDir, const std::string& executable);
  std::string Path() const { return folder_.Path(); }
  std::string Executable() const { return folder_.Path() + "marune"; }
  const TempFolder& Folder() const { return folder_; }

 private:
  TempFolder folder_;
};
