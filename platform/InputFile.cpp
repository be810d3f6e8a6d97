#include "platform/InputFile.h"

#include <sys/stat.h>

#include <cerrno>

#if !defined(_WIN32)
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include "platform/LoadSignals.h"
#endif

namespace platform {

#if defined(_WIN32)

namespace {

// A stream that is no regular file is closed, and null given for it.
std::FILE* RegularOnly(std::FILE* stream) noexcept {
  if (!stream) return nullptr;
  struct _stat64 status;
  if (_fstat64(_fileno(stream), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
    std::fclose(stream);
    errno = EINVAL;
    return nullptr;
  }
  return stream;
}

}  // namespace

// No open waits for a writer here; the check is on what was opened all
// the same.
std::FILE* OpenFileToRead(const char* path) noexcept {
  return RegularOnly(std::fopen(path, "rb"));
}

std::FILE* OpenFileToRead(const std::filesystem::path& path) noexcept {
  return RegularOnly(_wfopen(path.c_str(), L"rb"));
}

#else

std::FILE* OpenFileToRead(const char* path) noexcept {
  int descriptor;
  // A file under another process's lease refuses an open that may not wait
  // (and asks the holder to give the lease up): tried again until it is
  // given up, or until loads are to stop.
  while ((descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) < 0 &&
         errno == EWOULDBLOCK && !LoadsCancelled()) {
    const timespec step = {0, 10 * 1000 * 1000};
    nanosleep(&step, nullptr);
  }
  if (descriptor < 0) return nullptr;
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    errno = EINVAL;
    return nullptr;
  }
  // A regular file's reads never wait; the flag goes all the same.
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  std::FILE* stream = fdopen(descriptor, "rb");
  if (!stream) close(descriptor);
  return stream;
}

std::FILE* OpenFileToRead(const std::filesystem::path& path) noexcept {
  return OpenFileToRead(path.c_str());
}

#endif

}  // namespace platform
