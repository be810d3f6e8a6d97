// A limit on the size of the files the process writes (RLIMIT_FSIZE), for
// tests of writes that fail part way, as on a full disk. POSIX only.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testsupport {

// Files of more than `bytes` cannot be written while it lives (the signal
// for it is ignored, so the write fails instead).
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

}  // namespace testsupport
