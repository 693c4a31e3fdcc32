/*
 * Makes a folder with a unique name under the system's temporary folder and deletes it with the
 * object. The first folder of a process also sweeps away those whose maker, read from the name, no
 * longer runs. Removal ignores errors, so it can run in a destructor.
 */
#include "tests/support/TempFolder.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

const std::string kPrefix = "marune-test-";

// The process that made a folder named kPrefix + pid + "-" + suffix, or 0 for another name.
pid_t MakerOf(const std::string& name) {
  if (name.rfind(kPrefix, 0) != 0) return 0;
  const std::string rest = name.substr(kPrefix.size());
  const size_t dash = rest.find('-');
  // For "4711-Ab12Cd" the dash is at 4 and the maker is 4711. At most 9 digits are taken, so the
  // number fits a pid_t.
  if (dash == 0 || dash > 9 || dash == std::string::npos) return 0;
  if (rest.find_first_not_of("0123456789") != dash) return 0;
  return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

// Signal 0 sends nothing and only checks the pid; a failure with EPERM means that the process runs
// under another user, so only ESRCH counts.
bool Ended(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

void TempFolder::RemoveFoldersOfEndedProcesses() {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error)) {
    const pid_t maker = MakerOf(entry.path().filename().string());
    if (maker > 0 && Ended(maker)) {
      std::error_code ignored;
      // A folder left without write permission could not be emptied.
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
      fs::remove_all(entry.path(), ignored);
    }
  }
}

TempFolder::TempFolder() {
  static std::once_flag swept;
  std::call_once(swept, RemoveFoldersOfEndedProcesses);
  std::string pattern =
      (fs::temp_directory_path() / (kPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
  // mkdtemp replaces the X's in the string itself, so the path is taken from it afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() { Remove(); }

void TempFolder::Remove() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& relative, const std::string& content) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the content is written out before
  // the path is returned.
  std::ofstream(file, std::ios::binary) << content;
  return file.string();
}

std::string TempFolder::Read(const std::string& relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void TempFolder::MakeFolder(const std::string& relative) const {
  std::filesystem::create_directories(path_ / relative);
}
