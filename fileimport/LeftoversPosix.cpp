#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "fileimport/DirectoryListing.h"
#include "fileimport/Leftovers.h"

namespace fileimport {
namespace {

namespace fs = std::filesystem;

// Field 22 of /proc/PID/stat: the start in clock ticks after boot, which
// differs for a later process that got the same id. Empty where there is
// no /proc (or no such process).
std::string StartTimeOf(long pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
  std::FILE* file = std::fopen(path, "r");
  if (!file) return {};
  char buffer[1024];
  const std::size_t length = std::fread(buffer, 1, sizeof buffer - 1, file);
  std::fclose(file);
  buffer[length] = '\0';
  // The command name in parentheses may hold blanks: count from its end.
  const std::string text(buffer);
  std::size_t at = text.rfind(')');
  if (at == std::string::npos) return {};
  for (int field = 2; field < 22; ++field) {
    at = text.find(' ', at + 1);
    if (at == std::string::npos) return {};
  }
  const std::size_t end = text.find(' ', at + 1);
  return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

// The tag at the start of `rest` ("<pid>.<start>-..."), or empty.
std::string TagAtStart(const std::string& rest) {
  const std::size_t dot = rest.find('.');
  const std::size_t dash = rest.find('-');
  if (dot == 0 || dot == std::string::npos || dash == std::string::npos || dash < dot + 2) {
    return {};
  }
  for (std::size_t i = 0; i < dash; ++i) {
    if (i != dot && (rest[i] < '0' || rest[i] > '9')) return {};
  }
  return rest.substr(0, dash);
}

// This user's, and of the kind wanted; a link is never followed.
bool IsOwnEntry(const fs::path& path, bool directory) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0 || status.st_uid != getuid()) return false;
  return directory ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode);
}

template <typename Visit>
void VisitTagged(const fs::path& directory, Visit&& visit) noexcept {
  try {
    std::vector<fs::path> names;
    ListDirectory(directory, names);
    for (const fs::path& name : names) visit(name.native());
  } catch (...) {
    // Out of memory: the leftovers wait for another run.
  }
}

}  // namespace

const std::string& OwnProcessTag() {
  static const std::string tag = [] {
    const long pid = static_cast<long>(getpid());
    const std::string start = StartTimeOf(pid);
    return std::to_string(pid) + "." + (start.empty() ? "0" : start);
  }();
  return tag;
}

bool TaggedProcessIsGone(const std::string& tag) {
  const std::size_t dot = tag.find('.');
  if (dot == std::string::npos) return false;
  const long pid = std::strtol(tag.c_str(), nullptr, 10);
  if (pid <= 0 || tag == OwnProcessTag()) return false;
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
  // The id is in use: by the same process only if it started then.
  const std::string start = StartTimeOf(pid);
  const std::string tagged = tag.substr(dot + 1);
  return !start.empty() && tagged != "0" && start != tagged;
}

void ClearLeftoverDirectories(const fs::path& directory, const std::string& prefix) noexcept {
  const std::string lead = prefix + "-";
  VisitTagged(directory, [&](const std::string& name) {
    if (name.compare(0, lead.size(), lead) != 0) return;
    const std::string tag = TagAtStart(name.substr(lead.size()));
    if (tag.empty() || !TaggedProcessIsGone(tag)) return;
    const fs::path path = directory / name;
    if (!IsOwnEntry(path, true)) return;
    std::error_code ignored;
    fs::remove_all(path, ignored);
  });
}

void ClearLeftoverFiles(const fs::path& directory, const std::string& marker) noexcept {
  VisitTagged(directory, [&](const std::string& name) {
    const std::size_t at = name.rfind(marker);
    if (at == std::string::npos) return;
    const std::string tag = TagAtStart(name.substr(at + marker.size()));
    if (tag.empty() || !TaggedProcessIsGone(tag)) return;
    const fs::path path = directory / name;
    if (IsOwnEntry(path, false)) unlink(path.c_str());
  });
}

void ClearLeftoverKeptFiles(const fs::path& directory, const std::string& marker) noexcept {
  VisitTagged(directory, [&](const std::string& name) {
    const std::size_t at = name.rfind(marker);
    if (at == std::string::npos || at == 0) return;
    const std::string tag = TagAtStart(name.substr(at + marker.size()));
    if (tag.empty() || !TaggedProcessIsGone(tag)) return;
    struct stat status;
    const fs::path own = directory / name.substr(0, at);
    if (lstat(own.c_str(), &status) != 0) return;
    const fs::path path = directory / name;
    if (IsOwnEntry(path, false)) unlink(path.c_str());
  });
}

}  // namespace fileimport
