#include <cstdarg>
#include <cstdio>

#include "platform/PromptHandler.h"

namespace {

class DefaultPromptHandler : public platform::PromptHandler {
 public:
  int MessageBox(const char* text, const char* caption, UINT style) override {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return (style & 0xF) == MB_YESNO ? IDNO : IDOK;
  }
  BOOL OpenFileName(OPENFILENAMEA*) override { return 0; }
};

DefaultPromptHandler defaultHandler;
platform::PromptHandler* currentHandler = &defaultHandler;

}  // namespace

namespace platform {

PromptHandler* SetPromptHandler(PromptHandler* handler) {
  PromptHandler* previous = currentHandler;
  currentHandler = handler ? handler : &defaultHandler;
  return previous == &defaultHandler ? nullptr : previous;
}

}  // namespace platform

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT style) {
  return currentHandler->MessageBox(text, caption, style);
}

BOOL GetOpenFileNameA(OPENFILENAMEA* request) {
  return request ? currentHandler->OpenFileName(request) : 0;
}

BOOL DeleteFileA(LPCSTR path) { return path && std::remove(path) == 0; }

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
