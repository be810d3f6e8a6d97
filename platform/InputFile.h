// How the loader opens a file to read. Inside the host it is fopen, as it
// always was. Outside it the file is opened without waiting (a named pipe
// would wait for a writer forever) and what was opened is checked: a pipe,
// a device or a directory put in the file's place after any earlier check
// is refused, never waited on.
#pragma once

#include <cstdio>
#include <filesystem>

namespace platform {

#if defined(SHP_REAL_WIN32)

inline std::FILE* OpenFileToRead(const char* path) noexcept {
  return std::fopen(path, "rb");
}

#else

// `path` opened for reading in binary, or null (errno set; EINVAL for
// something that is not a regular file).
std::FILE* OpenFileToRead(const char* path) noexcept;

// The same for a path of any name the system takes (on Windows one with no
// ANSI form too), for the faces' own reads of an input.
std::FILE* OpenFileToRead(const std::filesystem::path& path) noexcept;

#endif

}  // namespace platform
