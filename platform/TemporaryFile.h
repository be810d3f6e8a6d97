// Where the loader keeps its temporary file, the one file the import
// writes. Inside the host it is "zztemp" in the current directory, as the
// host expects. Every other host of the import sets a path of its own for
// each thread, so that an import never meets a user's "zztemp", another
// import's file or a change of the current directory.
#pragma once

#if !defined(SHP_REAL_WIN32)
#include <string>
#endif

namespace platform {

#if defined(SHP_REAL_WIN32)

inline const char* TemporaryFilePath() noexcept {
  return "zztemp";
}

#else

// This thread's path for the temporary file; "zztemp" until one is set.
const char* TemporaryFilePath() noexcept;

// Sets this thread's path for the object's lifetime (null or "": "zztemp"),
// then restores the one before. Scopes on one thread nest. May throw
// std::bad_alloc, and then leaves the path as it was.
class ScopedTemporaryFilePath {
 public:
  explicit ScopedTemporaryFilePath(const char* path);
  ~ScopedTemporaryFilePath();
  ScopedTemporaryFilePath(const ScopedTemporaryFilePath&) = delete;
  ScopedTemporaryFilePath& operator=(const ScopedTemporaryFilePath&) = delete;

 private:
  // The thread's path points into this copy while the object lives.
  const std::string path_;
  const char* const previous_;
};

#endif

}  // namespace platform
