/*
 * Lays the sample course out in a temporary folder, then puts the executable beside it under a
 * fixed name.
 */
#include "tests/support/CourseCopy.h"

#include <filesystem>

CourseCopy::CourseCopy(const std::string& sourceDir, const std::string& executable) {
  namespace fs = std::filesystem;
  fs::copy(fs::path(sourceDir) / "sample-course", folder_.Path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::copy_file(executable, folder_.Path() + "marune", fs::copy_options::overwrite_existing);
}
