#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "fileimport/FileSystem.h"
#include "fileimport/Leftovers.h"

namespace fileimport {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int number) {
  return std::error_code(number, std::generic_category()).message();
}

// A file being replaced is kept under its name + the marker + this + the
// owner's tag until its replacement is in place.
std::string KeptMarker(const std::string& marker) {
  return marker + "kept-";
}

void ClearDeadTemporariesOnce(const fs::path& folder, const std::string& marker) {
  static std::mutex mutex;
  static std::set<std::pair<fs::path, std::string>> cleared;
  const fs::path where = folder.empty() ? fs::path(".") : folder;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!cleared.insert({where, marker}).second) return;
  }
  ClearLeftoverFiles(where, marker);
  ClearLeftoverKeptFiles(where, KeptMarker(marker));
}

// The longest file name the usual file systems take.
constexpr std::size_t kNameMax = 255;

// `path` + `suffix` as a path whose last name fits in kNameMax bytes: a long
// name is cut short before the suffix, so that any name an output may have
// gets its temporary beside it.
std::string WithSuffix(const fs::path& path, const std::string& suffix) {
  std::string name = path.filename().string();
  if (name.size() + suffix.size() > kNameMax) name.resize(kNameMax - suffix.size());
  return (path.parent_path() / name).string() + suffix;
}

}  // namespace

fs::path SameNameKey(const fs::path& path) {
  return path;
}

bool WriteNewFile(const fs::path& prefix, const std::string& marker,
                  const std::vector<std::uint8_t>& bytes, const fs::path& shownAs,
                  fs::path& written, std::string& error) {
  // The first temporary in a folder clears those that killed runs left
  // there; each is named with its owner's tag, for the runs after.
  ClearDeadTemporariesOnce(prefix.parent_path(), marker);
  const std::string pattern = WithSuffix(prefix, marker + OwnProcessTag() + "-XXXXXX");
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) {
    error = "cannot write " + shownAs.string() + ": " + ErrnoText(errno);
    return false;
  }
  // mkstemp makes the file 0600; outputs get the usual mode for new files.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);

  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t count = write(descriptor, data, left);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      error = "cannot write " + shownAs.string() + ": " + ErrnoText(errno);
      close(descriptor);
      unlink(name.data());
      return false;
    }
    data += count;
    left -= static_cast<std::size_t>(count);
  }
  if (close(descriptor) != 0) {
    error = "cannot write " + shownAs.string() + ": " + ErrnoText(errno);
    unlink(name.data());
    return false;
  }
  written = fs::path(name.data());
  return true;
}

// A hard link refuses to replace; where the file system has none, an
// existence check has to do.
MoveResult MoveIntoPlace(const fs::path& from, const fs::path& to, bool replace,
                         std::string& reason) {
  int failure = 0;
  if (replace) {
    if (rename(from.c_str(), to.c_str()) == 0) return MoveResult::Moved;
    failure = errno;
  } else if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return MoveResult::Moved;
  } else {
    failure = errno;
    std::error_code code;
    if (failure != EEXIST && !fs::exists(fs::symlink_status(to, code))) {
      if (rename(from.c_str(), to.c_str()) == 0) return MoveResult::Moved;
      failure = errno;
    }
  }
  if (failure == EEXIST) return MoveResult::TargetExists;
  reason = ErrnoText(failure);
  return MoveResult::Failed;
}

bool IdOfFile(const fs::path& path, FileId& id) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return false;
  id.device = static_cast<std::uint64_t>(status.st_dev);
  id.file = static_cast<std::uint64_t>(status.st_ino);
  return true;
}

bool KeepOldFile(const fs::path& path, const std::string& marker, fs::path& kept, bool& renamed,
                 std::string& reason) {
  constexpr int kNameAttempts = 100;
  const std::string pattern = WithSuffix(path, KeptMarker(marker) + OwnProcessTag() + "-XXXXXX");
  int failure = 0;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // mkstemp finds a free name; the link takes it over at once, and a
    // name someone else took meanwhile is given up for the next one.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
      failure = errno;
      break;
    }
    close(descriptor);
    unlink(name.data());
    // No AT_SYMLINK_FOLLOW: a link at `path` is kept as the link it is.
    if (linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.data(), 0) == 0) {
      kept = fs::path(name.data());
      renamed = false;
      return true;
    }
    failure = errno;
    if (failure == EEXIST) continue;
    if (failure != EPERM && failure != EMLINK && failure != ENOTSUP && failure != EOPNOTSUPP) {
      break;
    }
    // No hard links here: the old file itself moves aside.
    if (rename(path.c_str(), name.data()) == 0) {
      kept = fs::path(name.data());
      renamed = true;
      return true;
    }
    failure = errno;
    break;
  }
  reason = ErrnoText(failure);
  return false;
}

}  // namespace fileimport
