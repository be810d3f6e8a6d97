#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/PromptHandler.h"
#include "platform/TemporaryFile.h"

namespace {

constexpr const char* kDefaultTemporaryFile = "zztemp";

class DefaultPromptHandler : public platform::PromptHandler {
 public:
  int MessageBox(const char* text, const char* caption, UINT style) override {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return (style & 0xF) == MB_YESNO ? IDNO : IDOK;
  }
  BOOL OpenFileName(OPENFILENAMEA*) override { return 0; }
};

DefaultPromptHandler defaultHandler;
// Per thread, so that imports on different threads each meet their own
// dialogs and their own temporary file. Plain pointers only: a thread-local
// object with a destructor would be destroyed, on mingw's thread library,
// after that library has freed the thread's storage. The path's text is
// owned by the ScopedTemporaryFilePath that set it.
thread_local platform::PromptHandler* currentHandler = &defaultHandler;
thread_local const char* temporaryFile = nullptr;

}  // namespace

namespace platform {

PromptHandler* SetPromptHandler(PromptHandler* handler) {
  PromptHandler* previous = currentHandler;
  currentHandler = handler ? handler : &defaultHandler;
  return previous == &defaultHandler ? nullptr : previous;
}

const char* TemporaryFilePath() noexcept {
  return temporaryFile ? temporaryFile : kDefaultTemporaryFile;
}

ScopedTemporaryFilePath::ScopedTemporaryFilePath(const char* path)
    : path_(path ? path : ""), previous_(temporaryFile) {
  temporaryFile = path_.empty() ? nullptr : path_.c_str();
}

ScopedTemporaryFilePath::~ScopedTemporaryFilePath() {
  temporaryFile = previous_;
}

}  // namespace platform

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT style) {
  return currentHandler->MessageBox(text, caption, style);
}

BOOL GetOpenFileNameA(OPENFILENAMEA* request) {
  return request ? currentHandler->OpenFileName(request) : 0;
}

BOOL DeleteFileA(LPCSTR path) {
  return path && std::remove(path) == 0;
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  constexpr int kLimit = 1024;
  va_list args;
  va_start(args, format);
  int written = std::vsnprintf(buffer, kLimit, format, args);
  va_end(args);
  if (written < 0) {
    buffer[0] = '\0';
    return 0;
  }
  return written < kLimit ? written : kLimit - 1;
}
