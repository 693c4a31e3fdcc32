/*
 * Reads facts about processes from the text files under /proc, anew on each call. The family comes
 * from one snapshot of parent ids, searched downwards from the root. A process that has gone
 * yields no lines, which ends as an empty name or a zero.
 */
#include "tests/support/ProcessTree.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// The fields of /proc/PID/stat after the command name, from the state on.
std::vector<std::string> StatFields(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command name may itself hold spaces and brackets, so the last ")" marks its end: "12 (a b)
  // S 1" gives the fields "S", "1".
  const size_t close = line.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos) return fields;
  std::istringstream rest(line.substr(close + 2));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

std::map<pid_t, pid_t> Parents() {
  std::map<pid_t, pid_t> parents;
  DIR* proc = opendir("/proc");
  if (!proc) return parents;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    const std::vector<std::string> fields = StatFields(pid);
    // The parent's id follows the state; a process that ended since readdir has no fields and is
    // left out.
    if (fields.size() > 1) parents[pid] = std::atoi(fields[1].c_str());
  }
  closedir(proc);
  return parents;
}

}  // namespace

std::vector<pid_t> ProcessFamily(pid_t root) {
  const std::map<pid_t, pid_t> parents = Parents();
  std::vector<pid_t> family = {root};
  // The list grows while it is walked, so children of children are reached too; an index stays
  // valid when push_back reallocates, an iterator would not.
  for (size_t i = 0; i < family.size(); ++i)
    for (const auto& [pid, parent] : parents)
      if (parent == family[i]) family.push_back(pid);
  return family;
}

std::string ProcessName(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

long long CpuTicks(pid_t pid) {
  const std::vector<std::string> fields = StatFields(pid);
  // utime and stime are the 14th and 15th fields of the line, the 12th and 13th from the state.
  if (fields.size() < 13) return 0;
  return std::atoll(fields[11].c_str()) + std::atoll(fields[12].c_str());
}

long PrivateDirtyKb(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(rollup, line);)
    if (line.rfind("Private_Dirty:", 0) == 0) return std::atol(line.c_str() + 14);
  return 0;
}
