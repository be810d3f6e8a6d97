// A library the tests preload (LD_PRELOAD) into a program to give it the
// faults of another file system, with no change to the program itself.
// Inert unless these environment variables are set:
//   SHP_FAULT_NO_HARD_LINKS=1   link() and linkat() fail with EPERM, as on a
//                               file system without hard links;
//   SHP_FAULT_NO_RENAME_ASIDE=1 a rename to a name holding ".shpconv-kept-"
//                               fails with EPERM as well;
//   SHP_FAULT_CLOSE_FAILS=NAME  closing a file whose name starts with
//                               NAME + ".shpconv-" closes it, then reports
//                               EIO, as a write the disk refused late does.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

bool KeptName(const char* path) {
  return path && std::strstr(path, ".shpconv-kept-") != nullptr;
}

// Whether descriptor `fd` is a file named NAME.shpconv-... .
bool CloseFails(int fd) {
  const char* wanted = std::getenv("SHP_FAULT_CLOSE_FAILS");
  if (!wanted || !*wanted) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t size = readlink(link, target, sizeof target - 1);
  if (size <= 0) return false;
  target[size] = '\0';
  const char* slash = std::strrchr(target, '/');
  const char* name = slash ? slash + 1 : target;
  const std::size_t length = std::strlen(wanted);
  return std::strncmp(name, wanted, length) == 0 &&
         std::strncmp(name + length, ".shpconv-", 9) == 0;
}

}  // namespace

extern "C" {

int link(const char* from, const char* to) {
  if (Set("SHP_FAULT_NO_HARD_LINKS")) {
    errno = EPERM;
    return -1;
  }
  return Next<int (*)(const char*, const char*)>("link")(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  if (Set("SHP_FAULT_NO_HARD_LINKS")) {
    errno = EPERM;
    return -1;
  }
  return Next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir, to,
                                                                          flags);
}

int rename(const char* from, const char* to) {
  if (Set("SHP_FAULT_NO_RENAME_ASIDE") && KeptName(to)) {
    errno = EPERM;
    return -1;
  }
  return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  if (Set("SHP_FAULT_NO_RENAME_ASIDE") && KeptName(to)) {
    errno = EPERM;
    return -1;
  }
  return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int close(int fd) {
  const bool fails = CloseFails(fd);
  const int result = Next<int (*)(int)>("close")(fd);
  if (fails && result == 0) {
    errno = EIO;
    return -1;
  }
  return result;
}

}  // extern "C"
