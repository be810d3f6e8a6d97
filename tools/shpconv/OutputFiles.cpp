#include "OutputFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace shpconv {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText() {
  return std::error_code(errno, std::generic_category()).message();
}

// Writes `bytes` to a new temporary file in the directory of `target`;
// returns its path, or an empty one with `error` set.
fs::path WriteTemporary(const OutputFile& file, std::string& error) {
  std::string pattern = file.path.string() + ".shpconv-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) {
    error = "cannot write " + file.path.string() + ": " + ErrnoText();
    return {};
  }
  // mkstemp makes the file 0600; outputs get the usual mode for new files.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);

  const std::uint8_t* data = file.bytes.data();
  std::size_t left = file.bytes.size();
  while (left > 0) {
    const ssize_t written = write(descriptor, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = "cannot write " + file.path.string() + ": " + ErrnoText();
      close(descriptor);
      unlink(name.data());
      return {};
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (close(descriptor) != 0) {
    error = "cannot write " + file.path.string() + ": " + ErrnoText();
    unlink(name.data());
    return {};
  }
  return fs::path(name.data());
}

// Moves `from` to `to`; without `replace`, fails when `to` exists, also
// when it appeared after any earlier check. A hard link refuses to replace;
// where the file system has none, an existence check has to do.
bool MoveIntoPlace(const fs::path& from, const fs::path& to, bool replace, std::string& error) {
  int failure = 0;
  if (replace) {
    if (rename(from.c_str(), to.c_str()) == 0) return true;
    failure = errno;
  } else if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return true;
  } else {
    failure = errno;
    std::error_code code;
    if (failure != EEXIST && !fs::exists(fs::symlink_status(to, code))) {
      if (rename(from.c_str(), to.c_str()) == 0) return true;
      failure = errno;
    }
  }
  error = failure == EEXIST ? to.string() + " already exists (use --force to replace it)"
                            : "cannot write " + to.string() + ": " +
                                  std::error_code(failure, std::generic_category()).message();
  return false;
}

}  // namespace

std::vector<std::uint8_t> BytesOf(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

bool WriteOutputFiles(const std::vector<OutputFile>& files, bool replace, std::string& error) {
  if (!replace) {
    for (const OutputFile& file : files) {
      std::error_code code;
      if (fs::exists(fs::symlink_status(file.path, code))) {
        error = file.path.string() + " already exists (use --force to replace it)";
        return false;
      }
    }
  }
  std::vector<fs::path> temporaries;
  for (const OutputFile& file : files) {
    fs::path temporary = WriteTemporary(file, error);
    if (temporary.empty()) {
      for (const fs::path& written : temporaries) unlink(written.c_str());
      return false;
    }
    temporaries.push_back(std::move(temporary));
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!MoveIntoPlace(temporaries[i], files[i].path, replace, error)) {
      for (std::size_t k = i; k < files.size(); ++k) unlink(temporaries[k].c_str());
      // Files moved before were new (nothing is replaced without `replace`),
      // so taking them away again leaves the directory as it was.
      if (!replace) {
        for (std::size_t k = 0; k < i; ++k) unlink(files[k].path.c_str());
      }
      return false;
    }
  }
  return true;
}

}  // namespace shpconv
