#include "platform/InputFile.h"

#include <sys/stat.h>

#include <cerrno>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

#if defined(_WIN32)

// No open waits for a writer here; the check is on what was opened all
// the same.
std::FILE* OpenFileToRead(const char* path) noexcept {
  std::FILE* stream = std::fopen(path, "rb");
  if (!stream) return nullptr;
  struct _stat64 status;
  if (_fstat64(_fileno(stream), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
    std::fclose(stream);
    errno = EINVAL;
    return nullptr;
  }
  return stream;
}

#else

std::FILE* OpenFileToRead(const char* path) noexcept {
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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

#endif

}  // namespace platform
